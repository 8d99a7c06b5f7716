// Several maps at once: tessellor-cli on eight 4096x4096 PNG maps of 500 distinct 8x8 chips each
// (a third of them shared by all eight), writing one PNG sheet and a map array per picture, with
// its pictures decoded ahead on every processor against --jobs 1, which decodes each only when its
// turn comes. Then one picture alone, the same two ways. Wall clock, processor time and the peak
// memory of the process; goals: the eight maps in at most 0.6x the one-thread time, with at most
// two decoded pictures more memory, and one picture no slower.
//
//   bench_jobs [RUNS]      (default 5 runs of each, in turns; the medians are reported)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MapCount = 8;
constexpr int MapSize = 4096;
constexpr int Distinct = 500;
constexpr int Shared = Distinct / 3;
constexpr int64_t DecodedBytes = int64_t(MapSize) * MapSize * 4;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Map i: its 500 chips are the Shared chips every map has, then chips of its own; each is placed
// at least once, the rest of the cells at random.
QImage SharingMap(int i)
{
    QRandomGenerator shared(1), own(quint32(100 + i));
    std::vector<QImage> chips;
    for (int k = 0; k < Distinct; ++k) {
        QRandomGenerator &random = k < Shared ? shared : own;
        QImage chip(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                chip.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
        }
        chips.push_back(chip);
    }
    QRandomGenerator place(quint32(200 + i));
    QImage map(MapSize, MapSize, QImage::Format_RGB32);
    const int cells = MapSize / 8;
    for (int r = 0; r < cells; ++r) {
        for (int c = 0; c < cells; ++c) {
            const int n = r * cells + c;
            const QImage &chip =
                chips[size_t(n < Distinct ? n : int(place.bounded(quint32(Distinct))))];
            for (int y = 0; y < 8; ++y)
                std::copy_n(reinterpret_cast<const QRgb *>(chip.constScanLine(y)), 8,
                            reinterpret_cast<QRgb *>(map.scanLine(r * 8 + y)) + c * 8);
        }
    }
    return map;
}

struct TRun
{
    double WallMs = 0;
    double CpuMs = 0;
    int64_t PeakKiB = 0;
    int Exit = -1;
};

// Runs the program to its end with no output, as a build step would, and takes the system's own
// figures of the finished process.
TRun RunProgram(const QStringList &arguments)
{
    std::vector<QByteArray> bytes;
    bytes.push_back(QByteArray(TESSELLOR_CLI));
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    TRun run;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return run;
    run.WallMs = double(timer.nsecsElapsed()) / 1e6;
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    run.CpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.PeakKiB = usage.ru_maxrss;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct TFigures
{
    double WallMs, CpuMs, PeakKiB;
};

// a and b in turns, so that other load on the machine weighs on both alike, with the median of
// the ratios a / b of each pair: drift in the machine's speed moves it least. False when a run
// failed.
bool Compare(const QStringList &a, const QStringList &b, int runs, TFigures &figuresA,
             TFigures &figuresB, double &ratio)
{
    std::vector<double> wallA, cpuA, peakA, wallB, cpuB, peakB, ratios;
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const TRun run = RunProgram(which == 0 ? a : b);
            if (run.Exit != 0) {
                std::fprintf(stderr, "bench_jobs: tessellor-cli %s ended with %d\n",
                             qPrintable((which == 0 ? a : b).join(QLatin1Char(' '))), run.Exit);
                return false;
            }
            (which == 0 ? wallA : wallB).push_back(run.WallMs);
            (which == 0 ? cpuA : cpuB).push_back(run.CpuMs);
            (which == 0 ? peakA : peakB).push_back(double(run.PeakKiB));
        }
        ratios.push_back(wallA.back() / wallB.back());
    }
    ratio = Median(ratios);
    figuresA = {Median(wallA), Median(cpuA), Median(peakA)};
    figuresB = {Median(wallB), Median(cpuB), Median(peakB)};
    return true;
}

void PrintRow(const char *name, const TFigures &figures)
{
    std::printf("  %-22s %9.1f ms %9.1f ms %9.1f MiB\n", name, figures.WallMs, figures.CpuMs,
                figures.PeakKiB / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("maps")) ||
        !QDir(dir.path()).mkpath(QStringLiteral("one"))) {
        std::fprintf(stderr, "bench_jobs: cannot create a temporary folder\n");
        return 1;
    }
    QStringList pictures;
    int64_t fileBytes = 0;
    for (int i = 0; i < MapCount; ++i) {
        pictures << dir.filePath(QStringLiteral("map%1.png").arg(i + 1));
        QImageWriter writer(pictures.last(), "png");
        if (!writer.write(SharingMap(i))) {
            std::fprintf(stderr, "bench_jobs: cannot write %s: %s\n", qPrintable(pictures.last()),
                         qPrintable(writer.errorString()));
            return 1;
        }
        fileBytes += QFileInfo(pictures.last()).size();
    }
    std::printf("%d maps of %dx%d in %s, %.1f MiB of PNG: %d distinct 8x8 chips each, %d of them "
                "in every map\n",
                MapCount, MapSize, MapSize, qPrintable(dir.path()), double(fileBytes) / 1048576,
                Distinct, Shared);
    // 2,831 chips in all: a sheet of 4,096 slots holds them.
    const QStringList several = QStringList{QStringLiteral("-q"),
                                            QStringLiteral("--slots"),
                                            QStringLiteral("64x64"),
                                            QStringLiteral("--sheet"),
                                            dir.filePath(QStringLiteral("sheet.png")),
                                            QStringLiteral("--map"),
                                            dir.filePath(QStringLiteral("maps"))} +
                                pictures;
    const QStringList single = {QStringLiteral("-q"),
                                QStringLiteral("--sheet"),
                                dir.filePath(QStringLiteral("one/sheet.png")),
                                QStringLiteral("--map"),
                                dir.filePath(QStringLiteral("one/map.bin")),
                                pictures.first()};
    const QStringList oneJob = {QStringLiteral("--jobs"), QStringLiteral("1")};
    std::printf("command: %s %s\n", TESSELLOR_CLI, qPrintable(several.join(QLatin1Char(' '))));
    std::printf("default --jobs: %d (the processors this machine has)\n",
                QThread::idealThreadCount());

    TFigures parallel{}, serial{};
    double ratio = 0;
    if (!Compare(several, oneJob + several, runs, parallel, serial, ratio))
        return 1;
    std::printf(
        "\n%d maps                    wall clock  CPU time   peak memory  (medians of %d)\n",
        MapCount, runs);
    PrintRow("--jobs 1", serial);
    PrintRow("default --jobs", parallel);
    std::printf("  ratio of each pair     %9.2fx    (median; goal <= 0.60x)\n", ratio);
    std::printf("  memory above --jobs 1  %9.2f decoded pictures of %lld MiB   (goal <= 2)\n",
                (parallel.PeakKiB - serial.PeakKiB) * 1024 / double(DecodedBytes),
                (long long)(DecodedBytes >> 20));

    TFigures oneParallel{}, oneSerial{};
    double oneRatio = 0;
    if (!Compare(single, oneJob + single, runs, oneParallel, oneSerial, oneRatio))
        return 1;
    std::printf("\none map\n");
    PrintRow("--jobs 1", oneSerial);
    PrintRow("default --jobs", oneParallel);
    std::printf(
        "  ratio of each pair     %9.2fx    (median; goal: no slower, 1.00x within noise)\n",
        oneRatio);
    return 0;
}
