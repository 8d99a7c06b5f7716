// End to end: tessellor-cli on a 4096x4096 PNG of 500 distinct 8x8 chips, writing the PNG sheet and
// the binary map, against the time Qt takes only to decode that PNG. Goal: within 1.3x.
//
//   bench_cli [RUNS]      (default 5 runs of each; the median is reported)

#include "benchMaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// Takes its argument by value so that sorting leaves the caller's samples in the order they were
// taken.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An odd count takes the middle value; an even count averages the two middle ones, so {3, 5,
    // 8, 10} gives 6.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU time, which other load on a shared machine disturbs less than the wall clock.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ChildrenCpuMs()
{
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so the difference
    // taken around waitForFinished is the finished process's user plus system time.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A count of zero, a negative count or a non-numeric count (atoi gives 0) becomes a single
    // run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_cli: cannot create a temporary folder\n");
        return 1;
    }
    // The picture is encoded once before the loop, so encoding time is in neither measurement.
    const QString picture = dir.filePath(QStringLiteral("map4096.png"));
    {
        QImageWriter writer(picture, "png");
        if (!writer.write(RandomChipMap(4096, 500))) {
            std::fprintf(stderr, "bench_cli: cannot write %s: %s\n", qPrintable(picture),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    std::printf("map picture: %s, %lld bytes, 4096x4096, 500 distinct 8x8 chips\n",
                qPrintable(picture), QFileInfo(picture).size());

    const QStringList arguments = {QStringLiteral("-q"),
                                   QStringLiteral("--sheet"),
                                   dir.filePath(QStringLiteral("sheet.png")),
                                   QStringLiteral("--map"),
                                   dir.filePath(QStringLiteral("map.bin")),
                                   picture};
    std::printf("command: %s %s\n", TESSELLOR_CLI, qPrintable(arguments.join(QLatin1Char(' '))));

    // The two are measured in turns, so that other load on the machine weighs on both alike.
    std::vector<double> decode, decodeCpu;
    std::vector<double> cli, cliCpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        // This process's CPU time is read just before and just after the decode.
        const double cpuBefore = ProcessCpuMs();
        timer.start();
        QImageReader reader(picture, "png");
        const QImage image = reader.read();
        decode.push_back(double(timer.nsecsElapsed()) / 1e6);
        decodeCpu.push_back(ProcessCpuMs() - cpuBefore);
        // The size check comes after both readings, so it adds nothing to the decode time.
        if (image.size() != QSize(4096, 4096)) {
            std::fprintf(stderr, "bench_cli: decoding failed: %s\n",
                         qPrintable(reader.errorString()));
            return 1;
        }

        QProcess process;
        const double childrenBefore = ChildrenCpuMs();
        timer.restart();
        process.start(QStringLiteral(TESSELLOR_CLI), arguments);
        // A child still running after ten minutes counts as failed.
        const bool finished = process.waitForFinished(600000);
        cli.push_back(double(timer.nsecsElapsed()) / 1e6);
        cliCpu.push_back(ChildrenCpuMs() - childrenBefore);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "bench_cli: tessellor-cli failed: %s\n",
                         process.readAllStandardError().constData());
            return 1;
        }
    }
    // 4096/8 = 512 cells across and 512 down at two bytes each makes 524,288 bytes; only the file
    // left by the last run is checked.
    if (QFileInfo(dir.filePath(QStringLiteral("map.bin"))).size() != 512 * 512 * 2) {
        std::fprintf(stderr, "bench_cli: the map array has the wrong size\n");
        return 1;
    }

    const double decodeMs = Median(decode);
    const double cliMs = Median(cli);
    std::printf("                               wall clock    CPU time   (medians of %d)\n", runs);
    std::printf("PNG decode only (in process): %8.1f ms %8.1f ms\n", decodeMs, Median(decodeCpu));
    std::printf("tessellor-cli end to end:     %8.1f ms %8.1f ms\n", cliMs, Median(cliCpu));
    // The ratios divide medians by medians, for wall clock and for CPU time separately; the 1.30
    // goal is printed, and a larger ratio does not change the exit code.
    std::printf("ratio:                        %8.2fx  %8.2fx   (goal <= 1.30x)\n",
                cliMs / decodeMs, Median(cliCpu) / Median(decodeCpu));
    return 0;
}
