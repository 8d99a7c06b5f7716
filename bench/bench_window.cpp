// The main window's conversion against the same conversion with a host that shows nothing: what
// the live display costs. Not a test; bench_window.sh runs it on a private X server.
//
//   bench_window generate SIZE FILE   writes the benchmark map (500 distinct 8x8 chips at random)
//   bench_window headless FILE        load + RunConversion with a host that shows nothing
//   bench_window window FILE          load + conversion in the shown main window (N8Click), then
//                                     a rerun that times the event pump
#include "app/mainWindow.h"
#include "benchMaps.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/quietHost.h"
#include "settings/appSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QWindow>

#include <cstdio>
#include <cstring>

using namespace tessellor;

namespace {

// The main window with the time spent in its event pump (frames painted there included). Timing
// reads the clock twice a cell, as much as the window's own pump costs, so it is kept to a second
// run and the first one gives the run time.
class TimedForm : public TMainForm
{
public:
    bool Timing = false;
    qint64 PumpNanoseconds = 0;
    qint64 Pumps = 0;

    void ProcessEvents() override
    {
        if (!Timing) {
            TMainForm::ProcessEvents();
            return;
        }
        QElapsedTimer timer;
        timer.start();
        TMainForm::ProcessEvents();
        PumpNanoseconds += timer.nsecsElapsed();
        ++Pumps;
    }
};

double Seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

int Generate(int size, const char *fileName)
{
    const QImage map = RandomChipMap(size, 500);
    QImageWriter writer(QString::fromLocal8Bit(fileName));
    if (!writer.write(map)) {
        std::fprintf(stderr, "cannot write %s: %s\n", fileName, qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}

bool Load(const QString &fileName, double *seconds)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (LoadMapPicture(SourceImage, fileName, &error) != LoadResult::Loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(fileName), qPrintable(error));
        return false;
    }
    *seconds = Seconds(timer);
    return true;
}

int Headless(const QString &fileName)
{
    SetDefaultSettings();
    double load = 0;
    if (!Load(fileName, &load))
        return 1;
    QuietHost host;
    QElapsedTimer timer;
    timer.start();
    const bool done = RunFlaggedConversion(host);
    const double run = Seconds(timer);
    std::printf("headless  %dx%d  load %.3f s  run %.3f s  chips %d%s\n", SourceImage.width(),
                SourceImage.height(), load, run, ChipCount, done ? "" : "  (not finished)");
    return done ? 0 : 1;
}

int Window(const QString &fileName)
{
    TimedForm form;
    form.show();
    QElapsedTimer exposed;
    exposed.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QElapsedTimer timer;
    timer.start();
    form.LoadDroppedFiles({fileName}); // the load and the first drawing of the previews
    QCoreApplication::processEvents(); // which reaches the screen here, not in the run
    const double load = Seconds(timer);
    if (SourceImage.isNull())
        return 1;
    timer.restart();
    form.N8Click();
    const double run = Seconds(timer);
    const bool done = MapArray.size() == size_t(GridRows) && ChipCount > 0;
    form.Timing = true;
    form.N8Click();
    std::printf("window    %dx%d  load %.3f s  run %.3f s  chips %d  pump %.2f us/cell over %lld "
                "cells (rerun)  [%s]\n",
                SourceImage.width(), SourceImage.height(), load, run, ChipCount,
                form.Pumps ? double(form.PumpNanoseconds) / 1e3 / double(form.Pumps) : 0.0,
                static_cast<long long>(form.Pumps), qPrintable(QGuiApplication::platformName()));
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
        QCoreApplication app(argc, argv);
        AllowLargePictures();
        return Generate(std::atoi(argv[2]), argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "headless") == 0) {
        QCoreApplication app(argc, argv);
        AllowLargePictures();
        return Headless(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) {
        QApplication app(argc, argv);
        AllowLargePictures();
        return Window(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr, "usage: %s generate SIZE FILE | headless FILE | window FILE\n", argv[0]);
    return 2;
}
