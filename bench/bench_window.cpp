// The main window's conversion against the same conversion with a host that shows nothing: what
// the live display costs. Not a test; bench_window.sh runs it on a private X server.
//
//   bench_window generate SIZE FILE   writes the benchmark map (500 distinct 8x8 chips at random)
//   bench_window headless FILE        load + RunConversion with a host that shows nothing
//   bench_window window FILE          load + conversion in the shown main window (N8Click), then
//                                     a rerun that times the event pump
//   bench_window zoomed FILE          as window, with both previews zoomed in and zoomed further in
//                                     and out, panned and a chip's cells outlined all through the
//                                     run
//   bench_window open FILE            FILE chosen in the open dialog: how soon the progress bar
//                                     shows the load after the dialog has closed, and how long
//                                     the load takes in the background
#include "app/mainWindow.h"
#include "app/previewNavigator.h"
#include "benchMaps.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/quietHost.h"
#include "settings/appSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageWriter>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>

using namespace tessellor;

namespace {

// The window's host with the time spent in its event pump (frames painted there included).
// Timing reads the clock twice a cell, as much as the window's own pump costs, so it is kept to a
// second run and the first one gives the run time.
class TimedHost : public ForwardingHost
{
public:
    using ForwardingHost::ForwardingHost;

    bool Timing = false;
    qint64 PumpNanoseconds = 0;
    qint64 Pumps = 0;

    void ProcessEvents() override
    {
        if (!Timing) {
            ForwardingHost::ProcessEvents();
            return;
        }
        QElapsedTimer timer;
        timer.start();
        ForwardingHost::ProcessEvents();
        PumpNanoseconds += timer.nsecsElapsed();
        ++Pumps;
    }
};

// The main window, its runs going through a TimedHost.
class TimedForm : public TMainForm
{
public:
    TimedHost Timed{Host()};

    ConversionHost &RunHost() override { return Timed; }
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

int Window(const QString &fileName, bool zoomed)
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
    while (form.LoadInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(); // which reaches the screen here, not in the run
    const double load = Seconds(timer);
    if (SourceImage.isNull())
        return 1;
    // A user looking closely during the run: zoomed in, then zooming and panning every 20 ms, with
    // the cells of chip 1 outlined.
    auto *navigator = form.findChild<PreviewNavigator *>(QStringLiteral("PreviewNavigator"));
    QTimer looking;
    int step = 0;
    if (zoomed && navigator) {
        const QPoint middle(200, 200);
        navigator->ZoomAt(0, middle, 8);
        navigator->ZoomAt(1, middle, 4);
        navigator->Pin({THighlight::Slot, 0, 0, 1});
        QObject::connect(&looking, &QTimer::timeout, [&] {
            const int preview = step % 2;
            switch (step++ / 2 % 4) {
            case 0:
                navigator->ZoomAt(preview, middle, 1.25);
                break;
            case 1:
                navigator->PanBy(preview, QPoint(17, 11));
                break;
            case 2:
                navigator->ZoomAt(preview, middle, 1 / 1.25);
                break;
            default:
                navigator->PanBy(preview, QPoint(-17, -11));
            }
        });
        looking.start(20);
    }
    timer.restart();
    form.N8Click();
    const double run = Seconds(timer);
    const bool done = MapArray.size() == size_t(GridRows) && ChipCount > 0;
    form.Timed.Timing = true;
    form.N8Click();
    looking.stop();
    std::printf(
        "%s  %dx%d  load %.3f s  run %.3f s  chips %d  pump %.2f us/cell over %lld "
        "cells (rerun)  [%s]%s\n",
        zoomed ? "zoomed  " : "window  ", SourceImage.width(), SourceImage.height(), load, run,
        ChipCount,
        form.Timed.Pumps ? double(form.Timed.PumpNanoseconds) / 1e3 / double(form.Timed.Pumps)
                         : 0.0,
        static_cast<long long>(form.Timed.Pumps), qPrintable(QGuiApplication::platformName()),
        zoomed ? qPrintable(QStringLiteral("  view changes %1").arg(step)) : "");
    return done ? 0 : 1;
}

// Notes when the progress bar is first painted showing the load, whose range is 0 to 1000 (no run
// goes on here).
class BusyBarWatcher : public QObject
{
public:
    explicit BusyBarWatcher(QProgressBar *bar)
        : bar(bar)
    {
        bar->installEventFilter(this);
    }
    QElapsedTimer Since;      // started when the dialog closed
    qint64 PaintedAfter = -1; // nanoseconds

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == bar && event->type() == QEvent::Paint && PaintedAfter < 0 &&
            Since.isValid() && bar->maximum() == 1000)
            PaintedAfter = Since.nsecsElapsed();
        return false;
    }

private:
    QProgressBar *bar;
};

int Open(const QString &fileName)
{
    TMainForm form;
    form.show();
    QElapsedTimer exposed;
    exposed.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    BusyBarWatcher watcher(bar);
    QFileDialog *dialog = form.OpenPictureDialog1;
    // The clock starts as the dialog hides, the moment a user sees it go.
    QObject::connect(dialog, &QDialog::finished, [&watcher] { watcher.Since.start(); });
    QTimer::singleShot(200, dialog, [dialog, fileName] {
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept"); // as Return in the name field
    });
    form.N1Click();
    while (form.LoadInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double loaded = watcher.Since.isValid() ? Seconds(watcher.Since) : 0;
    std::printf("open      %dx%d  progress shown %.1f ms after the dialog closed  picture in "
                "place after %.3f s  [%s]\n",
                SourceImage.width(), SourceImage.height(),
                watcher.PaintedAfter < 0 ? -1.0 : double(watcher.PaintedAfter) / 1e6, loaded,
                qPrintable(QGuiApplication::platformName()));
    return SourceImage.isNull() || watcher.PaintedAfter < 0 ? 1 : 0;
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
        return Window(QString::fromLocal8Bit(argv[2]), false);
    }
    if (argc == 3 && std::strcmp(argv[1], "zoomed") == 0) {
        QApplication app(argc, argv);
        AllowLargePictures();
        return Window(QString::fromLocal8Bit(argv[2]), true);
    }
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
        QApplication app(argc, argv);
        AllowLargePictures();
        return Open(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr,
                 "usage: %s generate SIZE FILE | headless FILE | window FILE | zoomed FILE |\n     "
                 "            open FILE\n",
                 argv[0]);
    return 2;
}
