// The main window: its widgets and their layout, its commands' states, the runs it starts and
// stops, and its previews as FormResize draws them.
#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"
#include "output/dialogFilters.h"
#include "settings/appSettings.h"
#include "testMain.h"
#include "windowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

using namespace tessellor;

namespace {

// Sees the progress line in the frame painted right after a chosen cell.
class LineWatchingForm : public TMainForm
{
public:
    // Index of the event pump whose frame is captured. Left at -1, no pump ever matches, because
    // Cells counts up from 0.
    int WatchCell = -1;
    // Counts every ProcessEvents call that goes through the watcher. The count before the
    // increment is compared with WatchCell, so the first pump is number 0.
    int Cells = 0;
    // The left preview's picture and the host's PreviewBottom, both taken right after the watched
    // pump. SeenBottom stays -1 if that pump never happens.
    QImage SeenPreview;
    int SeenBottom = -1;

    // Hands out the watcher instead of the form's own host, so whatever asks for RunHost pumps
    // events through Watcher::ProcessEvents.
    ConversionHost &RunHost() override { return watcher; }

private:
    // Passes every call on to the form's real host and intercepts only ProcessEvents.
    class Watcher : public ForwardingHost
    {
    public:
        // form.Host() is read while the form's members are being initialised. The TMainForm base
        // is already built by then, so the host it returns exists.
        explicit Watcher(LineWatchingForm &form)
            : ForwardingHost(form.Host())
            , form(form)
        {}

        void ProcessEvents() override
        {
            // Post-increment: pump n is matched when Cells was n on entry. With WatchCell 32, the
            // 33rd pump is the watched one, and Cells still advances on every call.
            if (form.Cells++ == form.WatchCell) {
                QThread::msleep(50); // past any frame interval, so this pump paints a frame
                // Forwarded after the sleep, so this pump runs with the frame interval already
                // passed and the repaint happens inside it.
                ForwardingHost::ProcessEvents();
                // Read after the forwarded pump, so it holds the frame that pump painted rather
                // than the one before.
                form.SeenPreview = form.findChild<TImage *>(QStringLiteral("Image1"))->Picture;
                form.SeenBottom = PreviewBottom();
                // Returns so the watched pump is forwarded only once.
                return;
            }
            ForwardingHost::ProcessEvents();
        }

    private:
        LineWatchingForm &form;
    };
    Watcher watcher{*this};
};

} // namespace

// Qt Test calls init and cleanup around every test function, so each test gets its own window from
// WindowFixture's Init and Cleanup.
class TestMainWindow : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void startUpState()
    {
        // The global form pointer and the globals below are checked before the window is shown.
        // Layout is checked only after ShowWindow, because sizes are settled then.
        QCOMPARE(MainForm, window.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessellor"));
        // A trailing slash is required so that ExeDir plus the bare file name rebuilds ExePath
        // exactly, as the next line checks.
        QVERIFY(ExeDir.endsWith(QLatin1Char('/')));
        QCOMPARE(ExeDir + QFileInfo(ExePath).fileName(), ExePath);
        QCOMPARE(ChipSheet.size(), QSize(256, 512));
        QVERIFY(SourceImage.isNull());
        QVERIFY(!ConversionRunning);

        ShowWindow();
        const int menuHeight = Child<QMenuBar>("MainMenu1")->height();
        // 833 x 588 below the menu bar, where the screen has room for it.
        const QSize room = window->screen()->availableGeometry().size();
        // The 833 x 588 client size is clamped to the available screen area. On a small screen the
        // window is the screen's size instead.
        QCOMPARE(window->width(), std::min(833, room.width()));
        QCOMPARE(window->height(), std::min(588 + menuHeight, room.height()));
        QCOMPARE(Child<QToolBar>("ToolBar1")->height(), 29);
        QCOMPARE(Child<QStatusBar>("StatusBar1")->height(), 19);
        QCOMPARE(Child<QWidget>("GroupBox1")->width(), 481);

        for (int i = 0; i < 3; ++i)
            QVERIFY(Panel(i).isEmpty());
        auto *progress = Child<QProgressBar>("ProgressBar1");
        QCOMPARE(progress->parentWidget(), Child<QWidget>("StatusBar1"));
        // Sits at x 100, right after the 100-wide first panel, and is 200 wide, the same as the
        // second panel it covers.
        QCOMPARE(progress->geometry(), QRect(100, 2, 200, 17));
        QCOMPARE(progress->value(), 0);
        QVERIFY(progress->isVisible());
        // The panels are laid side by side, so their left edges accumulate: 0, 100, then 300.
        const int widths[] = {100, 200, 150};
        int left = 0;
        for (int i = 0; i < 3; ++i) {
            auto *panel = Child<QLabel>(QStringLiteral("StatusBar1Panel%1").arg(i).toLatin1());
            QCOMPARE(panel->geometry().left(), left);
            QCOMPARE(panel->width(), widths[i]);
            left += widths[i];
        }
        // Both previews silver, the picture's rectangle untouched.
        const TRect rect = SourcePreviewRect;
        // Compared as lists so that a failure prints all four edges at once.
        QCOMPARE(QList<int>({rect.Left, rect.Top, rect.Right, rect.Bottom}),
                 QList<int>({0, 0, 0, 0}));
        // Both previews are painted silver even though no picture or chips are loaded.
        for (const char *name : {"Image1", "Image2"}) {
            const QImage picture = Child<TImage>(name)->Picture;
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.pixel(0, 0), SilverColour);
        }
    }

    void windowsFitTheScreen()
    {
        ScreenFitter fitter;
        // Installed on the whole application before the window is shown, so the filter sees the
        // main window and the dialog alike. It is removed again before the test returns.
        qApp->installEventFilter(&fitter);
        ShowWindow();
        const QRect available = window->screen()->availableGeometry();
        QVERIFY(available.contains(window->frameGeometry()));
        // A dialog bigger than the screen, partly off it, as at a high scaling.
        QDialog dialog(window.get());
        // 400 wider and 300 taller than the available area, with its left edge 50 px short of the
        // right edge. The filter has to both shrink the dialog and move it back onto the screen.
        dialog.resize(available.width() + 400, available.height() + 300);
        dialog.move(available.right() - 50, available.top() + 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // On failure the message prints the dialog's position and size.
        QVERIFY2(available.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog.x())
                                .arg(dialog.y())
                                .arg(dialog.width())
                                .arg(dialog.height())));
        dialog.close();
        qApp->removeEventFilter(&fitter);
    }

    void menusAndToolBar()
    {
        struct Item
        {
            const char *name;
            const char *text; // nullptr: a separator
            // An empty sequence means no shortcut. The comparison is exact, so an unexpected
            // shortcut on any item fails.
            QKeySequence shortcut;
        };
        // Menus are listed in menu-bar order by object name, and each menu's items are listed in
        // display order.
        const QList<std::pair<const char *, QList<Item>>> menus = {
            {"F1",
             {{"N1", "マップ画像データを読込", {}},
              {"N14", "マップチップ読込", {}},
              {"N2", nullptr, {}},
              {"N3", "チップデータ保存", QKeySequence(Qt::CTRL | Qt::Key_S)},
              {"N4", "配置データ保存", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
              {"N12", "Tiledマップ保存", {}},
              {"N5", nullptr, {}},
              {"N6", "終了", {}}}},
            {"N7", {{"N8", "データ変換開始", {}}, {"N13", "マップチップを引き継いで変換", {}}}},
            {"E1", {{"N11", "環境設定", {}}}},
            {"H1", {{"N9", "ヘルプ", QKeySequence(Qt::Key_F1)}, {"N10", "バージョン情報", {}}}},
        };
        // Indexed in parallel with menus: titles[m] is the title of the menu named menus[m].first.
        const QStringList titles = {QString::fromUtf8("ファイル(&F)"),
                                    QString::fromUtf8("編集(&E)"), QString::fromUtf8("設定(&S)"),
                                    QString::fromUtf8("ヘルプ(&H)")};
        const QList<QAction *> bar = Child<QMenuBar>("MainMenu1")->actions();
        QCOMPARE(bar.size(), 4);
        for (int m = 0; m < 4; ++m) {
            auto *menu = Child<QMenu>(menus[m].first);
            // The bar's m-th action must be that menu's own action, which also checks the order of
            // the menu bar.
            QCOMPARE(bar[m], menu->menuAction());
            QCOMPARE(menu->title(), titles[m]);
            const QList<QAction *> items = menu->actions();
            // The item count is checked first so that the loop's index stays inside the expected
            // list.
            QCOMPARE(items.size(), menus[m].second.size());
            for (int i = 0; i < items.size(); ++i) {
                const Item &expected = menus[m].second[i];
                QCOMPARE(items[i]->objectName(), QString::fromLatin1(expected.name));
                // An item is a separator exactly when its expected text is null. Text is compared
                // only for the others.
                QCOMPARE(items[i]->isSeparator(), expected.text == nullptr);
                if (expected.text)
                    QCOMPARE(items[i]->text(), QString::fromUtf8(expected.text));
                QCOMPARE(items[i]->shortcut(), expected.shortcut);
            }
        }

        // Toolbar actions in order. A null tooltip marks a separator.
        const QList<std::pair<const char *, const char *>> tools = {
            {"ToolButton1", "マップ画像データを読込"},
            {"ToolButton4", "全データ保存"},
            {"ToolButton5", nullptr},
            {"ToolButton2", "データ変換開始"},
            {"ToolButton7", "マップチップを引き継いで変換"},
            {"ToolButton6", nullptr},
            {"ToolButton3", "環境設定"}};
        auto *toolBar = Child<QToolBar>("ToolBar1");
        const QList<QAction *> buttons = toolBar->actions();
        QCOMPARE(buttons.size(), tools.size());
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->objectName(), QString::fromLatin1(tools[i].first));
            QCOMPARE(buttons[i]->isSeparator(), tools[i].second == nullptr);
            if (tools[i].second) {
                QCOMPARE(buttons[i]->toolTip(), QString::fromUtf8(tools[i].second));
                // Every button that is not a separator needs an icon, since the bar shows icons
                // only.
                QVERIFY(!buttons[i]->icon().isNull());
            }
        }
        QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(toolBar->iconSize(), QSize(16, 16));
        QCOMPARE(Child<QWidget>("GroupBox1")->property("title").toString(),
                 QString::fromUtf8("マップ画像データ"));
        QCOMPARE(Child<QWidget>("GroupBox2")->property("title").toString(),
                 QString::fromUtf8("マップチップ"));
    }

    void idleState_data()
    {
        QTest::addColumn<bool>("idle");
        QTest::newRow("running") << false;
        QTest::newRow("idle again") << true;
    }

    void idleState()
    {
        QFETCH(bool, idle);
        // The state is set to running first, so the "idle again" row checks the way back from a
        // run and not just the startup state.
        window->SetIdleState(false);
        window->SetIdleState(idle);

        // Both the menus themselves and their menu-bar entries follow the idle state.
        for (const char *name : {"F1", "E1"})
            QCOMPARE(Child<QMenu>(name)->isEnabled(), idle);
        for (const char *name : {"F1", "E1"})
            QCOMPARE(Child<QMenu>(name)->menuAction()->isEnabled(), idle);
        for (const char *name :
             {"N1", "N3", "N4", "N12", "N6", "N11", "ToolButton1", "ToolButton3", "ToolButton4"})
            QCOMPARE(Action(name)->isEnabled(), idle);
        // These stay enabled in both states: N8 and ToolButton2 start or stop the run, and help
        // stays available throughout.
        for (const char *name : {"N8", "N9", "N10", "ToolButton2"})
            QVERIFY(Action(name)->isEnabled());
        QVERIFY(Child<QMenu>("N7")->isEnabled());
        QVERIFY(Child<QMenu>("H1")->isEnabled());

        // The command's caption, tooltip and icon all switch between start and stop together.
        const QString caption = idle ? StartCaption : StopCaption;
        QCOMPARE(Action("N8")->text(), caption);
        QCOMPARE(Action("ToolButton2")->toolTip(), caption);
        const QIcon glyph(idle ? QStringLiteral(":/icons/gear.png")
                               : QStringLiteral(":/icons/gear-stop.png"));
        // The icons are compared as rendered 16 x 16 images, since QIcon has no equality of its
        // own.
        QCOMPARE(Action("ToolButton2")->icon().pixmap(16, 16).toImage(),
                 glyph.pixmap(16, 16).toImage());
    }

    void saveShortcutDuringRun()
    {
        ShowWindow();
        // The window must be active, because a shortcut with the default window context fires only
        // in the active window.
        QApplication::setActiveWindow(window.get());
        // Counted instead of saving: the save command itself is not what is tested here.
        int saves = 0;
        // Drops the window's own slots on N3, so that a triggered save only bumps the counter.
        disconnect(Action("N3"), &QAction::triggered, window.get(), nullptr);
        connect(Action("N3"), &QAction::triggered, [&saves] { ++saves; });
        window->SetIdleState(false);
        // Ctrl+S during a run must not reach the disabled save action.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 0);
        window->SetIdleState(true);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
    }

    void completeRun()
    {
        ShowWindow();
        // A 64 x 64 picture of one colour gives exactly one chip.
        Load({Save(Filled(64, 64, qRgb(10, 200, 30)), QStringLiteral("one.png"))});
        // N8Click returns only after the whole run, so the final state can be checked right after
        // it.
        window->N8Click();
        QVERIFY(!ConversionRunning);
        QCOMPARE(ChipCount, 1);
        QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
        // Panel 2 shows chips used over 2048.
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:1/2048"));
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->value(), 0);
        // The maximum keeps the run's 64, while the value is reset to 0 at the end.
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->maximum(), 64);
        QCOMPARE(Action("N8")->text(), StartCaption);
        // The final frame shows the chip at slot 0 and no progress line.
        const QImage right = Child<TImage>("Image2")->Picture;
        QCOMPARE(right.pixel(0, 0), qRgb(10, 200, 30));
        const QImage left = Child<TImage>("Image1")->Picture;
        // Every pixel of column 0 down to the picture's bottom has the picture colour, so no
        // progress line is left behind.
        for (int y = 0; y < SourcePreviewRect.Bottom; ++y)
            QCOMPARE(left.pixel(0, y), qRgb(10, 200, 30));
    }

    void stopWithinOneCell_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("doubleClickMs");
        // The double-click interval is set for the whole application for the duration of the row.
        QTest::addColumn<int>("afterMs"); // from the start of the run to the stop
        QTest::addColumn<bool>("stops");
        QTest::newRow("menu item at once") << "N8" << 400 << 0 << true;
        // 60 ms waited against a 30 ms interval: the click comes after a double click's time has
        // passed, so it counts as a stop.
        QTest::newRow("tool button after a double click's time")
            << "ToolButton2" << 30 << 60 << true;
        // The second click of a double click: the run goes on to its end.
        QTest::newRow("tool button within a double click's time")
            << "ToolButton2" << 400 << 0 << false;
    }

    void stopWithinOneCell()
    {
        QFETCH(QString, command);
        QFETCH(int, doubleClickMs);
        QFETCH(int, afterMs);
        QFETCH(bool, stops);
        // Saved and put back right after the run, before any comparison can leave the test early,
        // since the setting is application-wide.
        const int savedInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(doubleClickMs);
        ShowWindow();
        // Without a stop, this picture converts to 256 chips, as the last row expects.
        Load({Save(DistinctCells(160, 160), QStringLiteral("map.png"))});
        QString captionAtStop;
        QString panelAtStop;
        // A zero timer fires inside the run's first event pump, because N8Click does not return
        // until the run ends. The sleep happens inside that pump.
        QTimer::singleShot(0, window.get(), [&] {
            QThread::msleep(afterMs);
            if (command == QLatin1String("N8"))
                Action("N8")->trigger();
            else
                QTest::mouseClick(
                    Child<QToolBar>("ToolBar1")->widgetForAction(Action("ToolButton2")),
                    Qt::LeftButton);
            // Read straight after the stop request, before the run unwinds, so a caption of Stop
            // here means the click was ignored.
            captionAtStop = Action("N8")->text();
            panelAtStop = Panel(0);
        });
        window->N8Click();
        QApplication::setDoubleClickInterval(savedInterval);
        // Every row catches the panel while the run is still underway.
        QCOMPARE(panelAtStop, QString::fromUtf8("変換中"));
        QVERIFY(!ConversionRunning);
        QVERIFY(Action("N1")->isEnabled());
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->value(), 0);
        if (!stops) {
            QCOMPARE(captionAtStop, StopCaption);
            QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
            QCOMPARE(ChipCount, 256);
            return;
        }
        // The stop came in the pump after the first cell: one chip, then the stop.
        QCOMPARE(ChipCount, 1);
        QCOMPARE(captionAtStop, StartCaption);
        QCOMPARE(Panel(0), QString::fromUtf8("変換中断"));
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:1/2048"));
    }

    void closeDuringRun_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("stay") << QMessageBox::No;
        QTest::newRow("stop and quit") << QMessageBox::Yes;
    }

    void closeDuringRun()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        ShowWindow();
        Load({Save(DistinctCells(160, 160), QStringLiteral("map.png"))});
        bool closedByWindowManager = true;
        bool exitEnabled = true;
        bool runningAfterAnswer = false;
        auto seen = std::make_unique<BoxAnswerer>(answer);
        QTimer::singleShot(0, window.get(), [&] {
            // Recorded inside the run: Exit must be disabled while converting.
            exitEnabled = Action("N6")->isEnabled();
            // The path of the close box and the window manager: a question, not silence.
            window->windowHandle()->close();
            // Read right after the close request, before the box's answer has taken effect on the
            // run.
            closedByWindowManager = !window->isVisible();
            runningAfterAnswer = ConversionRunning;
            // After Yes the run has already stopped. After No the test stops the run itself, so
            // the outer N8Click can return.
            if (ConversionRunning)
                window->N8Click(); // stop
        });
        window->N8Click();
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Tessellor"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!closedByWindowManager); // never while the run is on the stack
        QVERIFY(!exitEnabled);
        QVERIFY(ChipCount > 0);
        if (answer == QMessageBox::Yes) {
            // Stopped at once, and closed as soon as the run has returned.
            QVERIFY(!runningAfterAnswer);
            // The close happens only once the run has returned to the event loop, so the check
            // waits for it.
            QTRY_VERIFY(!window->isVisible());
            return;
        }
        QVERIFY(runningAfterAnswer);
        QVERIFY(window->isVisible());
    }

    void overflowQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("endStatus");
        QTest::addColumn<int>("chips");
        QTest::newRow("yes aborts") << QMessageBox::Yes << QString::fromUtf8("変換中断") << 2;
        QTest::newRow("no goes on") << QMessageBox::No << QString::fromUtf8("変換終了") << 4;
    }

    void overflowQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, endStatus);
        QFETCH(int, chips);
        ShowWindow();
        // A 32 x 8 picture with four distinct cells, against 2 x 1 = 2 chip slots with the
        // overflow check on. The third distinct chip raises the question.
        Load({Save(DistinctCells(32, 8), QStringLiteral("four.png"))});
        // Yes stops at the 2 chips that fit. No carries on to all 4, as the rows expect.
        AppSettings.ChipsAcross = 2;
        AppSettings.ChipsDown = 1;
        AppSettings.CheckChipOverflow = true;
        BoxAnswerer seen(answer);
        window->N8Click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Warning"));
        QCOMPARE(seen.text,
                 QString::fromUtf8("チップの数が設定値をオーバーしました\n処理を中断しますか？"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(Panel(0), endStatus);
        QCOMPARE(ChipCount, chips);
        // Here the count is over the 2 configured slots instead of 2048.
        QCOMPARE(Panel(2), QStringLiteral("%1%2/2").arg(QString::fromUtf8("チップ数:")).arg(chips));
    }

    void previewRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("preview");
        // QRect's fields are reused: width holds Right and height holds Bottom.
        QTest::addColumn<QRect>("expected"); // Left, Top, Right, Bottom as x, y, width, height
        // Width-limited, since 200/100 is wider than 400/300: the height is 400 * 100 / 200 = 200.
        QTest::newRow("wider") << QSize(200, 100) << QSize(400, 300) << QRect(0, 0, 400, 200);
        // Height-limited: the width is 300 * 100 / 200 = 150.
        QTest::newRow("taller") << QSize(100, 200) << QSize(400, 300) << QRect(0, 0, 150, 300);
        QTest::newRow("equal ratios fit by height")
            << QSize(200, 150) << QSize(400, 300) << QRect(0, 0, 400, 300);
        // 477 * 333 / 1000 = 158.8, truncated to 158.
        QTest::newRow("rounded down, wide")
            << QSize(1000, 333) << QSize(477, 523) << QRect(0, 0, 477, 158);
        // 523 * 3 / 1000 = 1.569, truncated to 1.
        QTest::newRow("rounded down, narrow")
            << QSize(3, 1000) << QSize(477, 523) << QRect(0, 0, 1, 523);
    }

    void previewRect()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, preview);
        QFETCH(QRect, expected);
        // Set directly, so the rectangle comes from this size alone, with no file loaded.
        SourceImage = Filled(picture.width(), picture.height(), qRgb(1, 2, 3));
        auto *image1 = Child<TImage>("Image1");
        image1->resize(preview);
        window->FormResize();
        const QRect got(SourcePreviewRect.Left, SourcePreviewRect.Top, SourcePreviewRect.Right,
                        SourcePreviewRect.Bottom);
        QCOMPARE(got, expected);
        // The cheap path of the run computes the same rectangle without painting.
        SourcePreviewRect = {};
        window->Host().RedrawPreviews();
        // PreviewBottom reports the rectangle's Bottom, which is the expected height here since
        // Top is 0.
        QCOMPARE(window->Host().PreviewBottom(), expected.height());
        // Drawn one to one in the bitmap: the picture inside the rectangle, silver outside.
        const QImage shown = image1->Picture;
        QCOMPARE(shown.size(), preview);
        // The last pixel inside the rectangle still shows the picture. The first pixel past each
        // shorter side is silver.
        QCOMPARE(shown.pixel(expected.width() - 1, expected.height() - 1), qRgb(1, 2, 3));
        if (expected.width() < preview.width())
            QCOMPARE(shown.pixel(expected.width(), 0), SilverColour);
        if (expected.height() < preview.height())
            QCOMPARE(shown.pixel(0, expected.height()), SilverColour);
    }

    void previewsWithoutPictures()
    {
        auto *image1 = Child<TImage>("Image1");
        auto *image2 = Child<TImage>("Image2");
        // Set by hand with no source picture loaded, to see that FormResize leaves it alone.
        SourcePreviewRect = {0, 0, 7, 9};
        image1->resize(120, 80);
        // The sheet is filled black so that its drawn extent stands out against silver.
        ChipSheet.fill(qRgb(0, 0, 0));
        image2->resize(345, 523);
        window->FormResize();
        QCOMPARE(SourcePreviewRect.Right, 7); // kept while no picture is loaded
        QCOMPARE(image1->Picture.pixel(60, 40), SilverColour);
        // The default 256 x 512 sheet in a 345 x 523 preview fills (0, 0, 261, 523).
        QCOMPARE(image2->Picture.pixel(260, 522), qRgb(0, 0, 0));
        // Height-limited: 523 * 256 / 512 = 261.5, truncated to 261, so column 261 is the first
        // one outside.
        QCOMPARE(image2->Picture.pixel(261, 0), SilverColour);

        // A null sheet and a zero-height left pane: FormResize must still paint the chip preview
        // silver.
        ChipSheet = QImage();
        image1->resize(120, 0); // a pane squeezed to nothing
        window->FormResize();
        QCOMPARE(image2->Picture.pixel(0, 0), SilverColour);
    }

    void nearestPixelScaling()
    {
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(0, 0, 0));
        picture.setPixel(1, 0, qRgb(255, 255, 255));
        SourceImage = picture;
        auto *image1 = Child<TImage>("Image1");
        // 2 x 1 into 400 x 300 is width-limited to 400 x 200. Each source pixel becomes a 200 x
        // 200 block with no blend at x 199/200, and row 200 lies outside the rectangle.
        image1->resize(400, 300);
        window->FormResize();
        const QImage shown = image1->Picture;
        QCOMPARE(shown.pixel(199, 100), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(200, 100), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(0, 199), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(0, 200), SilverColour);
    }

    void progressLine()
    {
        // 100 x 100 picture drawn 500 high, 13 grid columns: after cell (6, 2) the line is at
        // (48 / 13 + 16) * 500 / 100 = 95, across the whole preview.
        window.reset();
        auto *form = new LineWatchingForm;
        window.reset(form);
        ShowWindow();
        auto *image1 = Child<TImage>("Image1");
        image1->setFixedSize(500, 500);
        // Waits until the layout has applied the fixed size before loading, so the preview is 500
        // x 500.
        QTRY_COMPARE(image1->size(), QSize(500, 500));
        Load({Save(DistinctCells(100, 100), QStringLiteral("map.png"))});
        // Row 2, column 6 with 13 columns per row: 2 * 13 + 6 = 32, the pump numbered 32 counting
        // from 0.
        form->WatchCell = 2 * 13 + 6;
        window->N8Click();
        // A square picture fills the square preview, so its bottom is the full 500.
        QCOMPARE(form->SeenBottom, 500);
        const QImage seen = form->SeenPreview;
        QCOMPARE(seen.size(), QSize(500, 500));
        // Red runs across the full width at row 95, and rows 94 and 96 are not red, so the line is
        // one pixel thick.
        for (int x : {0, 250, 499})
            QCOMPARE(seen.pixel(x, 95), qRgb(255, 0, 0));
        QVERIFY(seen.pixel(0, 94) != qRgb(255, 0, 0));
        QVERIFY(seen.pixel(0, 96) != qRgb(255, 0, 0));
        // The end of the run removes the line.
        QVERIFY(image1->Picture.pixel(0, 95) != qRgb(255, 0, 0));
    }

    void splitter()
    {
        ShowWindow();
        auto *splitter = Child<QSplitter>("Splitter1");
        auto *left = Child<QWidget>("GroupBox1");
        QCOMPARE(splitter->handleWidth(), 3);
        QSplitterHandle *handle = splitter->handle(1);
        // Presses at the handle's centre, moves dx with the left button marked held, and releases
        // there.
        auto drag = [&](int dx) {
            const QPoint start = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            // The move is sent directly with the left button marked as held, so the handle treats
            // it as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                             handle->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
        };
        // Dragging far to the left stops at the left pane's 160 minimum. Dragging far to the right
        // stops with 160 left for the right pane.
        drag(-1000);
        QCOMPARE(left->width(), 160);
        drag(+2000);
        QCOMPARE(splitter->width() - left->width() - splitter->handleWidth(), 160);
        drag(-200);
        const int kept = left->width();
        // The preview's bitmap follows its widget's new width after a drag.
        QCOMPARE(Child<TImage>("Image1")->Picture.width(), Child<TImage>("Image1")->width());

        // Resizing the window changes the right pane only, which may go below 160.
        window->resize(kept + 100, 500);
        QTRY_COMPARE(window->width(), kept + 100);
        QCOMPARE(left->width(), kept);
        window->resize(1000, 600);
        QTRY_COMPARE(window->width(), 1000);
        QCOMPARE(left->width(), kept);
        QCOMPARE(Child<TImage>("Image2")->Picture.width(), Child<TImage>("Image2")->width());
    }

    void statusText()
    {
        // printf-style: the format and its arguments fill panel 2.
        SetStatusText(window.get(), 2, "チップ数:%d/%d", 12, 2048);
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:12/2048"));
        const QByteArray longText(400, 'x');
        SetStatusText(window.get(), 0, "%s", longText.constData());
        // 400 characters are cut to the first 259.
        QCOMPARE(Panel(0), QString(259, QLatin1Char('x')));
        // An index past the last panel is ignored, and the panels keep their text.
        SetStatusText(window.get(), 5, "ignored");
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:12/2048"));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("expected");
        // Pairs of description|patterns become "description (patterns)". ';' turns into a space
        // and *.* into *. A trailing description with no patterns is dropped, and empty text gives
        // no filters.
        QTest::newRow("open picture")
            << QString::fromUtf8("画像ファイル|*.bmp;*jpg;*.jpeg;*.png|全てのファイル|*.*")
            << QStringList{QString::fromUtf8("画像ファイル (*.bmp *jpg *.jpeg *.png)"),
                           QString::fromUtf8("全てのファイル (*)")};
        QTest::newRow("one entry") << "PNG|*.png" << QStringList{"PNG (*.png)"};
        QTest::newRow("description without patterns") << "A|*.a|B" << QStringList{"A (*.a)"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filterText);
        QFETCH(QStringList, expected);
        QCOMPARE(NameFiltersFromFilterText(filterText), expected);
    }
};

// The moc output included after this line is needed because TestMainWindow declares Q_OBJECT
// inside this .cpp file.
TESSELLOR_TEST_MAIN(TestMainWindow)
#include "test_mainWindow.moc"
