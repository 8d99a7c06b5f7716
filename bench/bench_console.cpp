// tessellor-cli making console tiles and palettes against the same command without them: a
// 4096x4096 full-colour PNG of 2,048 distinct 8x8 chips, 256 tile patterns each drawn in 8 groups
// of 15 colours (120 colours, so 8 sub-palettes of 15 at the least), converted with
// --entry gba --tiles --palette beside a plain --sheet --map run. Goal: within 1.5x.
//
//   bench_console [RUNS]      (default 5 runs of each, taken in turns; medians reported)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Patterns = 256;
constexpr int Groups = 8;
constexpr QRgb Backdrop = 0xFF102030u;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Chip k is pattern k % 256 in colour group k / 256: entry 0 the backdrop, entries 1 to 15 the
// group's colours. Every chip is used once, the other cells take chips at random.
QImage ConsoleArtMap(int size)
{
    QRandomGenerator random(2048);
    std::vector<std::vector<uint8_t>> patterns(Patterns, std::vector<uint8_t>(64));
    for (auto &pattern : patterns) {
        for (uint8_t &v : pattern)
            v = uint8_t(random.bounded(16));
    }
    // Group g's entry v: red v * 16, so that the colours of every group sort as their entries
    // do and a pattern is one tile in every group; all of them exact 5-bit channels.
    std::vector<QRgb> colours;
    for (int g = 0; g < Groups; ++g) {
        for (int v = 1; v <= 15; ++v)
            colours.push_back(qRgb(v * 16, g * 32 + 8, (16 - v) * 8));
    }
    QImage map(size, size, QImage::Format_RGB32);
    const int cells = size / 8;
    for (int r = 0; r < cells; ++r) {
        for (int c = 0; c < cells; ++c) {
            const int n = r * cells + c;
            const int chip = n < Patterns * Groups ? n : int(random.bounded(Patterns * Groups));
            const std::vector<uint8_t> &pattern = patterns[size_t(chip % Patterns)];
            const int group = chip / Patterns;
            for (int y = 0; y < 8; ++y) {
                auto *line = reinterpret_cast<QRgb *>(map.scanLine(r * 8 + y)) + c * 8;
                for (int x = 0; x < 8; ++x) {
                    const int v = pattern[size_t(y * 8 + x)];
                    line[x] = v == 0 ? Backdrop : colours[size_t(group * 15 + v - 1)];
                }
            }
        }
    }
    return map;
}

struct TTimed
{
    std::vector<double> Wall;
    std::vector<double> Cpu;
};

bool Run(const QStringList &arguments, TTimed &timed)
{
    QProcess process;
    QElapsedTimer timer;
    const double before = ChildrenCpuMs();
    timer.start();
    process.start(QStringLiteral(TESSELLOR_CLI), arguments);
    const bool finished = process.waitForFinished(600000);
    timed.Wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    timed.Cpu.push_back(ChildrenCpuMs() - before);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_console: tessellor-cli failed: %s\n",
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("BENCH_KEEP"))
        dir.setAutoRemove(false);
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_console: cannot create a temporary folder\n");
        return 1;
    }
    const QString picture = dir.filePath(QStringLiteral("art4096.png"));
    {
        QImageWriter writer(picture, "png");
        if (!writer.write(ConsoleArtMap(4096))) {
            std::fprintf(stderr, "bench_console: cannot write %s\n", qPrintable(picture));
            return 1;
        }
    }
    std::printf("map picture: %s, %lld bytes, 4096x4096, %d distinct 8x8 chips (%d tile patterns "
                "in %d groups of 15 colours)\n",
                qPrintable(picture), QFileInfo(picture).size(), Patterns * Groups, Patterns,
                Groups);
    const QString sheet = dir.filePath(QStringLiteral("sheet.png"));
    const QString mapArray = dir.filePath(QStringLiteral("map.bin"));
    const QString tiles = dir.filePath(QStringLiteral("tiles.chr"));
    const QString palette = dir.filePath(QStringLiteral("palette.bin"));
    const QStringList plain = {QStringLiteral("-q"),
                               QStringLiteral("--sheet"),
                               sheet,
                               QStringLiteral("--map"),
                               mapArray,
                               picture};
    const QStringList console = {QStringLiteral("-q"),
                                 QStringLiteral("--entry"),
                                 QStringLiteral("gba"),
                                 QStringLiteral("--tiles"),
                                 tiles,
                                 QStringLiteral("--palette"),
                                 palette,
                                 QStringLiteral("--color-zero"),
                                 QStringLiteral("102030"),
                                 QStringLiteral("--sheet"),
                                 sheet,
                                 QStringLiteral("--map"),
                                 mapArray,
                                 picture};
    std::printf("without: %s %s\n", TESSELLOR_CLI, qPrintable(plain.join(QLatin1Char(' '))));
    std::printf("with:    %s %s\n", TESSELLOR_CLI, qPrintable(console.join(QLatin1Char(' '))));

    TTimed without, with;
    for (int i = 0; i < runs; ++i) {
        if (!Run(plain, without) || !Run(console, with))
            return 1;
    }
    // 256 tiles of 32 bytes, 8 sub-palettes of 16 colour words.
    if (QFileInfo(tiles).size() != Patterns * 32 || QFileInfo(palette).size() != Groups * 16 * 2) {
        dir.setAutoRemove(false);
        std::fprintf(stderr,
                     "bench_console: the tiles (%lld bytes) or the palette (%lld bytes) "
                     "are not the 256 tiles and 8 sub-palettes expected\n",
                     QFileInfo(tiles).size(), QFileInfo(palette).size());
        return 1;
    }
    std::printf("                               wall clock    CPU time   (medians of %d)\n", runs);
    std::printf("without --tiles --palette:    %8.1f ms %8.1f ms\n", Median(without.Wall),
                Median(without.Cpu));
    std::printf("with --tiles --palette:       %8.1f ms %8.1f ms\n", Median(with.Wall),
                Median(with.Cpu));
    std::printf("ratio:                        %8.2fx  %8.2fx   (goal <= 1.50x)\n",
                Median(with.Wall) / Median(without.Wall), Median(with.Cpu) / Median(without.Cpu));
    return 0;
}
