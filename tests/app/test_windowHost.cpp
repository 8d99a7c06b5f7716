/*
 * Tests TWindowHost against a RecordingScreen that logs every screen call in order, so each test
 * can compare the exact sequence that reached the screen. Status text, progress and the progress
 * line are held by the host until Flush, and only the latest value of each reaches the screen.
 * Event pumping during a run is throttled by a clock that BeginRun restarts. Asking the user sends
 * the pending status first, and an error marks the run as refused. The last test drives a whole
 * conversion through the host. init resets the shared settings and source globals before each
 * test, because every test writes to them.
 */
#include "app/mainWindow.h"
#include "app/windowHost.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"
#include "testMain.h"
#include "testPictures.h"

#include <QElapsedTimer>
#include <QTest>

using namespace tessellor;

namespace {

// A screen that writes down what reaches it, in order.
class RecordingScreen : public TRunScreen
{
public:
    // Each screen call adds one string here, in call order, so a test can compare the whole
    // sequence with QCOMPARE.
    QStringList log;
    // Counts PumpEvents calls. The throttling test bounds it by elapsed time and by cells
    // processed.
    int pumps = 0;
    // The reply AskYesNo returns, so a test chooses what the user answers.
    bool answer = false;

    void ShowStatusText(int panel, const char *format, int32_t first, int32_t second) override
    {
        // The format is filled as printf would, with the two numbers as int. The panel is put
        // first so that a filter such as "text 0" picks out a single panel's entries.
        log << QStringLiteral("text %1 ").arg(panel) +
                   QString::asprintf(format, int(first), int(second));
    }
    void ShowProgress(int32_t maximum, int32_t position) override
    {
        log << QStringLiteral("progress %1/%2").arg(position).arg(maximum);
    }
    void ShowPreviews() override { log << QStringLiteral("previews"); }
    // A fixed 200 x 100 client: runsAConversion checks the preview rectangle's bottom against this
    // height of 100.
    QSize PreviewClientSize() override { return {200, 100}; }
    void PumpEvents() override { ++pumps; }
    bool AskYesNo(const QString &, const QString &text) override
    {
        log << QStringLiteral("ask ") + text;
        return answer;
    }
    void ShowError(const QString &text) override { log << QStringLiteral("error ") + text; }
};

} // namespace

class TestWindowHost : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Settings, SourceImage and SourcePreviewRect are globals, so a test must not see what an
        // earlier one left in them.
        SetDefaultSettings();
        SourceImage = QImage();
        SourcePreviewRect = {};
    }

    void showsOnlyTheLatestAtAFrame()
    {
        RecordingScreen screen;
        TWindowHost host(screen);
        const int32_t first[] = {1, 10}, second[] = {2, 10};
        host.SetStatusText(2, "チップ数:%d/%d", first);
        // This call replaces the first one for panel 2, so only 2/10 is expected in the log, never
        // 1/10.
        host.SetStatusText(2, "チップ数:%d/%d", second);
        // Panel 7 adds no entry: after Flush the log holds exactly one text line.
        host.SetStatusText(7, "no such panel", {});
        host.SetProgressMaximum(10);
        host.SetProgressPosition(3);
        host.SetPenColour(qRgb(255, 0, 0));
        host.DrawLine(0, 5, 200, 5);
        // Until Flush nothing at all reaches the screen, not even the line.
        QVERIFY(screen.log.isEmpty());
        host.Flush();
        QCOMPARE(screen.log, QStringList({QString::fromUtf8("text 2 チップ数:2/10"),
                                          "progress 3/10", "previews"}));
        // The line is not sent to the screen. It stays readable on the host after Flush, together
        // with its colour.
        QCOMPARE(host.ProgressLine(), std::optional<QLine>(QLine(0, 5, 200, 5)));
        QCOMPARE(host.LineColour(), qRgb(255, 0, 0));
        // Nothing new, nothing shown; a redraw takes the line away.
        host.Flush();
        // A second Flush with nothing new adds no entries; the log keeps its 3.
        QCOMPARE(screen.log.size(), 3);
        host.RedrawPreviews();
        QVERIFY(!host.ProgressLine());
    }

    void pumpsAtMostOnceAMillisecond()
    {
        RecordingScreen screen;
        TWindowHost host(screen);
        host.BeginRun(60);
        QElapsedTimer clock;
        clock.start();
        const int cells = 20000;
        for (int i = 0; i < cells; ++i)
            host.ProcessEvents();
        const qint64 elapsed = clock.nsecsElapsed();
        // The first cell pumps; after that once a millisecond at most, the clock read every
        // ClockStride cells.
        QVERIFY(screen.pumps >= 1);
        // Time bound: with a one-millisecond PumpInterval counted in nanoseconds, a loop of
        // 5,000,000 ns allows at most 1 + 5 = 6 pumps.
        QVERIFY2(screen.pumps <= 1 + elapsed / TWindowHost::PumpInterval,
                 qPrintable(QString::number(screen.pumps)));
        // Bound by cells alone: the clock is read only every ClockStride cells. For example, a
        // stride of 100 gives at most 1 + 20000 / 100 = 201 pumps, however slow the machine.
        QVERIFY(screen.pumps <= 1 + cells / TWindowHost::ClockStride);
        // A new run pumps at its first cell again.
        const int before = screen.pumps;
        host.BeginRun(60);
        host.ProcessEvents();
        QCOMPARE(screen.pumps, before + 1);
    }

    void asksAboutWhatIsShownAndNotesRefusals()
    {
        RecordingScreen screen;
        TWindowHost host(screen);
        const int32_t counts[] = {4, 4};
        // Left pending, not flushed, so the test can show that asking sends it.
        host.SetStatusText(2, "チップ数:%d/%d", counts);
        screen.answer = true;
        QVERIFY(host.AskYesNo(QStringLiteral("Warning"), QStringLiteral("full")));
        // The text comes before the question, so AskYesNo flushed the pending count before asking.
        QCOMPARE(screen.log, QStringList({QString::fromUtf8("text 2 チップ数:4/4"), "ask full"}));
        QVERIFY(!host.RunRefused());
        host.ShowError(QStringLiteral("no"));
        // ShowError marks the run refused, and the next BeginRun clears the mark.
        QVERIFY(host.RunRefused());
        host.BeginRun(0);
        QVERIFY(!host.RunRefused());
    }

    void runsAConversion()
    {
        // A whole run through the host: the end shows on the screen, the line is gone, and a
        // full sheet alone does not stop it.
        AppSettings.ChipWidth = 4;
        // Chip settings make a 2 x 1 sheet of only 2 slots. With CheckChipOverflow off, a full
        // sheet is no reason to stop.
        AppSettings.ChipHeight = 4;
        AppSettings.ChipsAcross = 2;
        AppSettings.ChipsDown = 1;
        AppSettings.CheckChipOverflow = false;
        // With 4 x 4 chips, a 40 x 20 picture is 10 x 5 = 50 cells, the progress maximum checked
        // below.
        SourceImage = PatternPicture(40, 20, 4, 4, 5);
        RecordingScreen screen;
        TWindowHost host(screen);
        host.BeginRun(60);
        QVERIFY(RunFlaggedConversion(host));
        host.Flush();
        // More distinct chips than the sheet has slots, yet the run above still succeeded.
        QVERIFY(ChipCount > SheetCapacity);
        QCOMPARE(screen.log.filter(QStringLiteral("text 0")).last(),
                 QString::fromUtf8("text 0 変換終了"));
        // At the end progress is set back to position 0, out of the 50 cells.
        QCOMPARE(screen.log.filter(QStringLiteral("progress")).last(), "progress 0/50");
        QVERIFY(!host.ProgressLine());
        // The preview rectangle ends at the screen's client height of 100.
        QCOMPARE(SourcePreviewRect.Bottom, 100);
    }
};

TESSELLOR_TEST_MAIN(TestWindowHost)
#include "test_windowHost.moc"
