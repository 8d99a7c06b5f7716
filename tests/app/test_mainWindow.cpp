#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/quietHost.h"
#include "output/dialogFilters.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include <cstdio>
#include <memory>

using namespace tessellor;

namespace {

const QString StartCaption = QString::fromUtf8("データ変換開始");
const QString StopCaption = QString::fromUtf8("データ変換中止");

// A map whose every 8x8 cell has a colour of its own: each cell is a new chip.
QImage DistinctCells(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x / 8) * 16 % 256, (y / 8) * 16 % 256, 100));
    return image;
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Answers the next modal message box with the given button, from inside the box's own event
// loop, and keeps what it showed. Stops looking when it goes out of scope.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            shown = true;
            busyCursor = QApplication::overrideCursor() != nullptr;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    bool shown = false;
    bool busyCursor = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;

private:
    QTimer timer;
};

// Sees the progress line in the frame painted right after a chosen cell.
class LineWatchingForm : public TMainForm
{
public:
    int WatchCell = -1;
    int Cells = 0;
    QImage SeenPreview;
    int SeenBottom = -1;

    ConversionHost &RunHost() override { return watcher; }

private:
    class Watcher : public ForwardingHost
    {
    public:
        explicit Watcher(LineWatchingForm &form)
            : ForwardingHost(form.Host())
            , form(form)
        {}

        void ProcessEvents() override
        {
            if (form.Cells++ == form.WatchCell) {
                QThread::msleep(50); // past any frame interval, so this pump paints a frame
                ForwardingHost::ProcessEvents();
                form.SeenPreview = form.findChild<TImage *>(QStringLiteral("Image1"))->Picture;
                form.SeenBottom = PreviewBottom();
                return;
            }
            ForwardingHost::ProcessEvents();
        }

    private:
        LineWatchingForm &form;
    };
    Watcher watcher{*this};
};

// Notes what a label showed each time it was painted, and whether the wait cursor was up then.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QLabel *label)
        : label(label)
    {
        label->installEventFilter(this);
    }
    ~PaintWatcher() override { label->removeEventFilter(this); }

    QStringList Texts;
    QList<bool> Waiting;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && event->type() == QEvent::Paint) {
            Texts << label->text();
            const QCursor *cursor = QApplication::overrideCursor();
            Waiting << (cursor && cursor->shape() == Qt::WaitCursor);
        }
        return false;
    }

private:
    QLabel *label;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> window;
    QTemporaryDir dir;

    template <typename T> T *Child(const char *name) const
    {
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    QAction *Action(const char *name) const { return Child<QAction>(name); }
    QString Panel(int index) const
    {
        return Child<QLabel>(QStringLiteral("StatusBar1Panel%1").arg(index).toLatin1().constData())
            ->text();
    }
    QString Save(const QImage &image, const QString &name, const char *format = nullptr) const
    {
        const QString path = dir.filePath(name);
        if (!image.save(path, format))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }
    // Runs a save command: types the name into its file dialog, then closes the report.
    void SaveWith(const QString &name, const std::function<void()> &command)
    {
        QTimer answering;
        connect(&answering, &QTimer::timeout, window.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
            } else if (modal) {
                modal->close(); // the report
            }
        });
        answering.start(20);
        command();
        answering.stop();
    }

    void ShowWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Loads as a drop does, and waits until the picture is in place (or its error box closed).
    void Load(const QStringList &fileNames)
    {
        window->LoadDroppedFiles(fileNames);
        QTRY_VERIFY_WITH_TIMEOUT(!window->LoadInProgress(), 20000);
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        window = std::make_unique<TMainForm>();
    }
    void cleanup()
    {
        ConversionRunning = false;
        window.reset();
    }

    void startUpState()
    {
        QCOMPARE(MainForm, window.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessellor"));
        QVERIFY(ExeDir.endsWith(QLatin1Char('/')));
        QCOMPARE(ExeDir + QFileInfo(ExePath).fileName(), ExePath);
        QCOMPARE(ChipSheet.size(), QSize(256, 512));
        QVERIFY(SourceImage.isNull());
        QVERIFY(!ConversionRunning);

        ShowWindow();
        const int menuHeight = Child<QMenuBar>("MainMenu1")->height();
        // 833 x 588 below the menu bar, where the screen has room for it.
        const QSize room = window->screen()->availableGeometry().size();
        QCOMPARE(window->width(), std::min(833, room.width()));
        QCOMPARE(window->height(), std::min(588 + menuHeight, room.height()));
        QCOMPARE(Child<QToolBar>("ToolBar1")->height(), 29);
        QCOMPARE(Child<QStatusBar>("StatusBar1")->height(), 19);
        QCOMPARE(Child<QWidget>("GroupBox1")->width(), 481);

        for (int i = 0; i < 3; ++i)
            QVERIFY(Panel(i).isEmpty());
        auto *progress = Child<QProgressBar>("ProgressBar1");
        QCOMPARE(progress->parentWidget(), Child<QWidget>("StatusBar1"));
        QCOMPARE(progress->geometry(), QRect(100, 2, 200, 17));
        QCOMPARE(progress->value(), 0);
        QVERIFY(progress->isVisible());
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
        QCOMPARE(QList<int>({rect.Left, rect.Top, rect.Right, rect.Bottom}),
                 QList<int>({0, 0, 0, 0}));
        for (const char *name : {"Image1", "Image2"}) {
            const QImage picture = Child<TImage>(name)->Picture;
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.pixel(0, 0), SilverColour);
        }
    }

    void windowsFitTheScreen()
    {
        ScreenFitter fitter;
        qApp->installEventFilter(&fitter);
        ShowWindow();
        const QRect available = window->screen()->availableGeometry();
        QVERIFY(available.contains(window->frameGeometry()));
        // A dialog bigger than the screen, partly off it, as at a high scaling.
        QDialog dialog(window.get());
        dialog.resize(available.width() + 400, available.height() + 300);
        dialog.move(available.right() - 50, available.top() + 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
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
            QKeySequence shortcut;
        };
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
        const QStringList titles = {QString::fromUtf8("ファイル(&F)"),
                                    QString::fromUtf8("編集(&E)"), QString::fromUtf8("設定(&S)"),
                                    QString::fromUtf8("ヘルプ(&H)")};
        const QList<QAction *> bar = Child<QMenuBar>("MainMenu1")->actions();
        QCOMPARE(bar.size(), 4);
        for (int m = 0; m < 4; ++m) {
            auto *menu = Child<QMenu>(menus[m].first);
            QCOMPARE(bar[m], menu->menuAction());
            QCOMPARE(menu->title(), titles[m]);
            const QList<QAction *> items = menu->actions();
            QCOMPARE(items.size(), menus[m].second.size());
            for (int i = 0; i < items.size(); ++i) {
                const Item &expected = menus[m].second[i];
                QCOMPARE(items[i]->objectName(), QString::fromLatin1(expected.name));
                QCOMPARE(items[i]->isSeparator(), expected.text == nullptr);
                if (expected.text)
                    QCOMPARE(items[i]->text(), QString::fromUtf8(expected.text));
                QCOMPARE(items[i]->shortcut(), expected.shortcut);
            }
        }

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
        window->SetIdleState(false);
        window->SetIdleState(idle);

        for (const char *name : {"F1", "E1"})
            QCOMPARE(Child<QMenu>(name)->isEnabled(), idle);
        for (const char *name : {"F1", "E1"})
            QCOMPARE(Child<QMenu>(name)->menuAction()->isEnabled(), idle);
        for (const char *name :
             {"N1", "N3", "N4", "N12", "N6", "N11", "ToolButton1", "ToolButton3", "ToolButton4"})
            QCOMPARE(Action(name)->isEnabled(), idle);
        for (const char *name : {"N8", "N9", "N10", "ToolButton2"})
            QVERIFY(Action(name)->isEnabled());
        QVERIFY(Child<QMenu>("N7")->isEnabled());
        QVERIFY(Child<QMenu>("H1")->isEnabled());

        const QString caption = idle ? StartCaption : StopCaption;
        QCOMPARE(Action("N8")->text(), caption);
        QCOMPARE(Action("ToolButton2")->toolTip(), caption);
        const QIcon glyph(idle ? QStringLiteral(":/icons/gear.png")
                               : QStringLiteral(":/icons/gear-stop.png"));
        QCOMPARE(Action("ToolButton2")->icon().pixmap(16, 16).toImage(),
                 glyph.pixmap(16, 16).toImage());
    }

    void saveShortcutDuringRun()
    {
        ShowWindow();
        QApplication::setActiveWindow(window.get());
        // Counted instead of saving: the save command itself is not what is tested here.
        int saves = 0;
        disconnect(Action("N3"), &QAction::triggered, window.get(), nullptr);
        connect(Action("N3"), &QAction::triggered, [&saves] { ++saves; });
        window->SetIdleState(false);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 0);
        window->SetIdleState(true);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
    }

    // A blank colour that also stands inside stored chips is worth a word after the run; a clean
    // run or a run without a blank chip says nothing.
    void blankColourWarning_data()
    {
        QTest::addColumn<bool>("blankChip");
        QTest::addColumn<bool>("dot"); // one blank-coloured pixel inside the red chip
        QTest::addColumn<bool>("warned");
        QTest::newRow("a dot inside a chip") << true << true << true;
        QTest::newRow("no chip holds the colour") << true << false << false;
        QTest::newRow("no blank chip") << false << true << false;
    }
    void blankColourWarning()
    {
        QFETCH(bool, blankChip);
        QFETCH(bool, dot);
        QFETCH(bool, warned);
        ShowWindow();
        QImage picture = Filled(16, 8, qRgb(0, 0, 0));
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        if (dot)
            picture.setPixel(12, 4, qRgb(0, 0, 0));
        Load({Save(picture, QStringLiteral("blank.png"))});
        AppSettings.BlankChip = blankChip;
        AppSettings.BlankColour = 0x000000;
        BoxAnswerer answerer(QMessageBox::Ok);
        window->N8Click();
        QCOMPARE(ChipCount, 2); // the blank (or black) chip and the red one
        QTest::qWait(100);
        AppSettings.BlankChip = false;
        QCOMPARE(answerer.shown, warned);
        if (warned) {
            QCOMPARE(answerer.title, QStringLiteral("Tessellor"));
            QCOMPARE(answerer.icon, QMessageBox::Warning);
            QVERIFY2(answerer.text.contains(QStringLiteral("#000000")), qPrintable(answerer.text));
        }
    }

    void completeRun()
    {
        ShowWindow();
        Load({Save(Filled(64, 64, qRgb(10, 200, 30)), QStringLiteral("one.png"))});
        window->N8Click();
        QVERIFY(!ConversionRunning);
        QCOMPARE(ChipCount, 1);
        QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:1/2048"));
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->value(), 0);
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->maximum(), 64);
        QCOMPARE(Action("N8")->text(), StartCaption);
        // The final frame shows the chip at slot 0 and no progress line.
        const QImage right = Child<TImage>("Image2")->Picture;
        QCOMPARE(right.pixel(0, 0), qRgb(10, 200, 30));
        const QImage left = Child<TImage>("Image1")->Picture;
        for (int y = 0; y < SourcePreviewRect.Bottom; ++y)
            QCOMPARE(left.pixel(0, y), qRgb(10, 200, 30));
    }

    void stopWithinOneCell_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("doubleClickMs");
        QTest::addColumn<int>("afterMs"); // from the start of the run to the stop
        QTest::addColumn<bool>("stops");
        QTest::newRow("menu item at once") << "N8" << 400 << 0 << true;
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
        const int savedInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(doubleClickMs);
        ShowWindow();
        Load({Save(DistinctCells(160, 160), QStringLiteral("map.png"))});
        QString captionAtStop;
        QString panelAtStop;
        QTimer::singleShot(0, window.get(), [&] {
            QThread::msleep(afterMs);
            if (command == QLatin1String("N8"))
                Action("N8")->trigger();
            else
                QTest::mouseClick(
                    Child<QToolBar>("ToolBar1")->widgetForAction(Action("ToolButton2")),
                    Qt::LeftButton);
            captionAtStop = Action("N8")->text();
            panelAtStop = Panel(0);
        });
        window->N8Click();
        QApplication::setDoubleClickInterval(savedInterval);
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
            exitEnabled = Action("N6")->isEnabled();
            // The path of the close box and the window manager: a question, not silence.
            window->windowHandle()->close();
            closedByWindowManager = !window->isVisible();
            runningAfterAnswer = ConversionRunning;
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
            QTRY_VERIFY(!window->isVisible());
            return;
        }
        QVERIFY(runningAfterAnswer);
        QVERIFY(window->isVisible());
    }

    void quitWithUnsavedResults_data()
    {
        QTest::addColumn<QString>("saved"); // what was saved after converting
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing saved, stay") << "" << QMessageBox::No << true << false;
        QTest::newRow("nothing saved, quit") << "" << QMessageBox::Yes << true << true;
        QTest::newRow("only the map chips saved") << "N3" << QMessageBox::No << true << false;
        QTest::newRow("only the map array saved") << "N4" << QMessageBox::No << true << false;
        QTest::newRow("both saved") << "N3 N4" << QMessageBox::No << false << true;
        QTest::newRow("all data saved") << "ToolButton4" << QMessageBox::No << false << true;
    }
    void quitWithUnsavedResults()
    {
        QFETCH(QString, saved);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        ShowWindow();
        // Nothing converted yet: quitting asks nothing.
        {
            BoxAnswerer seen(QMessageBox::No);
            QVERIFY(window->FormCloseQuery());
            QTest::qWait(20);
            QVERIFY(!seen.shown);
        }
        window.reset(new TMainForm);
        ShowWindow();
        Load({Save(DistinctCells(16, 16), QStringLiteral("map.png"))});
        window->N8Click();
        QCOMPARE(ChipCount, 4);
        for (const QString &command : saved.split(u' ', Qt::SkipEmptyParts)) {
            // Each save writes into the folder under a name of its own.
            const QString name = dir.filePath(
                QString::fromLatin1(QTest::currentDataTag()) + command +
                (command == QLatin1String("N4") ? QStringLiteral(".bin") : QStringLiteral(".png")));
            SaveWith(name, [&] { Action(command.toLatin1().constData())->trigger(); });
            QVERIFY(QFile::exists(name));
        }
        BoxAnswerer seen(answer);
        window->N6Click();
        QTRY_VERIFY(!asked || seen.shown);
        QCOMPARE(seen.shown, asked);
        if (asked) {
            QCOMPARE(seen.title, QStringLiteral("Tessellor"));
            QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QCOMPARE(!window->isVisible(), closed);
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
        Load({Save(DistinctCells(32, 8), QStringLiteral("four.png"))});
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
        QCOMPARE(Panel(2), QStringLiteral("%1%2/2").arg(QString::fromUtf8("チップ数:")).arg(chips));
    }

    void loadByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("upper-case PNG") << "MAP.PNG" << QByteArray("png") << true << false;
        QTest::newRow("mixed-case JPEG") << "map.Jpeg" << QByteArray("jpeg") << true << false;
        QTest::newRow("BMP") << "map.bmp" << QByteArray("bmp") << true << false;
        QTest::newRow("no extension") << "map" << QByteArray("png") << false << false;
        QTest::newRow("GIF name") << "map.gif" << QByteArray("png") << false << false;
        QTest::newRow("PNG named .bmp") << "map.bmp" << QByteArray("png") << false << true;
    }
    void loadByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, loads);
        QFETCH(bool, errorBox);
        const QString before = Save(Filled(40, 30, qRgb(0, 0, 255)), QStringLiteral("before.bmp"));
        Load({before});
        QCOMPARE(SourceImage.size(), QSize(40, 30));

        const QString path = Save(Filled(100, 50, qRgb(255, 255, 0)), name, format.constData());
        BoxAnswerer seen(QMessageBox::Ok);
        Load({path});
        QCOMPARE(seen.shown, errorBox);
        QCOMPARE(SourceImage.size(), loads ? QSize(100, 50) : QSize(40, 30));
        if (errorBox) {
            QCOMPARE(seen.title, QStringLiteral("Tessellor"));
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY2(seen.text.contains(path), qPrintable(seen.text));
            // What happened first, in Japanese; the reader's detail after it.
            QVERIFY2(seen.text.startsWith(QCoreApplication::translate(
                         "TMainForm", "The map picture could not be loaded.")),
                     qPrintable(seen.text));
        }
        if (format != "jpeg")
            QCOMPARE(SourceImage.pixel(0, 0), loads ? qRgb(255, 255, 0) : qRgb(0, 0, 255));
    }

    void loadingOffTheUiThread_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("loaded") << true;
        QTest::newRow("unreadable") << false;
    }
    void loadingOffTheUiThread()
    {
        QFETCH(bool, readable);
        ShowWindow();
        Load({Save(Filled(40, 30, qRgb(0, 0, 255)), QStringLiteral("old.png"))});
        window->N8Click();
        QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
        MapArrayUnsaved = false; // as if saved: the load asks nothing
        QString path = Save(Filled(64, 48, qRgb(255, 0, 0)), QStringLiteral("map.png"));
        if (!readable) {
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
            broken.write("\x89PNG\r\n\x1a\n truncated");
        }
        BoxAnswerer seen(QMessageBox::Ok);
        window->LoadDroppedFiles({path});

        // At once, before the worker has said anything: the busy state, the old picture and
        // results in place, the menus usable, and the start command turned into the stop.
        auto *progress = Child<QProgressBar>("ProgressBar1");
        QVERIFY(window->LoadInProgress());
        QCOMPARE(Panel(0), QString::fromUtf8("読込中"));
        QCOMPARE(progress->maximum(), 1000); // the load's progress, from its start
        QCOMPARE(progress->value(), 0);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(SourceImage.size(), QSize(40, 30));
        QVERIFY(!MapArray.empty());
        QVERIFY(Child<QMenu>("F1")->isEnabled());
        QVERIFY(Action("N3")->isEnabled());
        QVERIFY(!Action("N13")->isEnabled());
        QCOMPARE(Action("N8")->text(), QCoreApplication::translate("TMainForm", "Stop loading"));

        QTRY_VERIFY_WITH_TIMEOUT(!window->LoadInProgress(), 20000);
        QCOMPARE(seen.shown, !readable);
        QCOMPARE(Action("N8")->text(), StartCaption);
        QCOMPARE(progress->maximum(), readable ? 1 : 20);
        if (!readable) {
            // The old picture and its results stay, and so does what the status bar said of them.
            QCOMPARE(SourceImage.size(), QSize(40, 30));
            QVERIFY(!MapArray.empty());
            QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
            return;
        }
        // The new picture is not converted: the status bar says so, and the old map array is not
        // saved under it.
        QCOMPARE(SourceImage.size(), QSize(64, 48));
        QCOMPARE(Panel(0), QCoreApplication::translate("TMainForm", "Not converted"));
        QVERIFY(Panel(2).isEmpty());
        QCOMPARE(progress->value(), 0);
        QVERIFY(MapArray.empty());
        window->N4Click(); // the box answered by seen, which had nothing to answer so far
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QString::fromUtf8("データは変換されていません"));
    }

    void loadCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("stop command") << "N8";
        QTest::newRow("stop tool button") << "ToolButton2";
    }
    void loadCancelled()
    {
        QFETCH(QString, how);
        ShowWindow();
        QApplication::setActiveWindow(window.get());
        Load({Save(Filled(40, 30, qRgb(0, 0, 255)), QStringLiteral("old.png"))});
        window->N8Click();
        MapArrayUnsaved = false; // as if saved: the load asks nothing
        const QString next = Save(Filled(64, 48, qRgb(255, 0, 0)), QStringLiteral("new.png"));
        window->LoadDroppedFiles({next});
        if (how == QLatin1String("Esc"))
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            Action(how.toLatin1().constData())->trigger();
        QVERIFY(!window->LoadInProgress());
        QCOMPARE(Action("N8")->text(), StartCaption);
        QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
        QCOMPARE(Child<QProgressBar>("ProgressBar1")->maximum(), 20);
        // The worker's picture, whenever it comes, is dropped: the old one and its results stay.
        QTest::qWait(300);
        QCOMPARE(SourceImage.size(), QSize(40, 30));
        QCOMPARE(MapArray.size(), size_t(4));
        QCOMPARE(Child<TImage>("Image1")->Picture.pixel(0, 0), qRgb(0, 0, 255));
    }

    // A load drops the map array: one not saved yet is dropped only when the user says so.
    void loadAsksBeforeDroppingUnsavedMapArray_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("stopped");   // the run left the map array short
        QTest::addColumn<QString>("answer"); // "yes", "no"; empty: no question expected
        QTest::newRow("unsaved, load") << false << false << "yes";
        QTest::newRow("unsaved, keep it") << false << false << "no";
        QTest::newRow("saved") << true << false << QString();
        // A stopped run's map array can never be saved: nothing to keep.
        QTest::newRow("stopped run") << false << true << QString();
    }
    void loadAsksBeforeDroppingUnsavedMapArray()
    {
        QFETCH(bool, saved);
        QFETCH(bool, stopped);
        QFETCH(QString, answer);
        ShowWindow();
        Load({Save(Filled(40, 30, qRgb(0, 0, 255)), QStringLiteral("old.png"))});
        window->N8Click();
        QCOMPARE(MapArray.size(), size_t(4));
        if (stopped)
            MapArray.back().pop_back(); // as a stop before the last cell leaves it
        if (saved) {
            const QString name = dir.filePath(QStringLiteral("map.bin"));
            SaveWith(name, [&] { window->N4Click(); });
            QVERIFY(QFile::exists(name));
        }
        const QString next = Save(Filled(64, 48, qRgb(255, 0, 0)), QStringLiteral("new.png"));
        BoxAnswerer seen(answer == QLatin1String("no") ? QMessageBox::No : QMessageBox::Yes);
        window->LoadDroppedFiles({next});
        QTRY_VERIFY(!window->LoadInProgress());
        QCOMPARE(seen.shown, !answer.isEmpty());
        if (seen.shown) {
            QCOMPARE(seen.title, QStringLiteral("Tessellor"));
            QCOMPARE(seen.text, QCoreApplication::translate(
                                    "TMainForm", "The map array has not been saved. Loading "
                                                 "another picture discards it. Load without "
                                                 "saving it?"));
            QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        }
        if (answer == QLatin1String("no")) {
            // Nothing began: the old picture, its map array and its status stay, still unsaved.
            QCOMPARE(SourceImage.size(), QSize(40, 30));
            QCOMPARE(MapArray.size(), size_t(4));
            QCOMPARE(Panel(0), QString::fromUtf8("変換終了"));
            QVERIFY(MapArrayUnsaved);
            return;
        }
        QCOMPARE(SourceImage.size(), QSize(64, 48));
        QVERIFY(MapArray.empty());
    }

    void newestLoadWins()
    {
        ShowWindow();
        const QString first = Save(DistinctCells(400, 300), QStringLiteral("first.png"));
        const QString second = Save(Filled(30, 20, qRgb(0, 200, 0)), QStringLiteral("second.png"));
        window->LoadDroppedFiles({first});
        Load({second});
        QCOMPARE(SourceImage.size(), QSize(30, 20));
        // The first load's picture, whenever its worker ends, never takes the place of the second.
        QTest::qWait(300);
        QCOMPARE(SourceImage.size(), QSize(30, 20));
        QCOMPARE(SourceFileName, second);
    }

    // A big load shows how far it is, rising, and ends with the bar left for the new picture.
    void loadShowsProgress()
    {
        ShowWindow();
        QImage noise(3000, 3000, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                row[x] = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
        }
        const QString path = Save(noise, QStringLiteral("noise.png"));
        auto *progress = Child<QProgressBar>("ProgressBar1");
        QList<int> values;
        connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
            // The reset to 0 for the picture once in place aside.
            if (window->LoadInProgress() && value > 0)
                values << value;
        });
        Load({path});
        QCOMPARE(SourceImage.size(), QSize(3000, 3000));
        QVERIFY2(std::any_of(values.begin(), values.end(), [](int value) { return value < 1000; }),
                 qPrintable(QString::number(values.size())));
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(progress->value(), 0);
    }

    void transparentPngLoadsWhite()
    {
        QImage clear(30, 20, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        Load({Save(clear, QStringLiteral("clear.png"))});
        QCOMPARE(SourceImage.size(), QSize(30, 20));
        for (QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 10)})
            QCOMPARE(SourceImage.pixel(p), qRgb(255, 255, 255));
    }

    void openDialog()
    {
        QFileDialog *dialog = window->OpenPictureDialog1;
        QCOMPARE(dialog->nameFilters(),
                 QStringList({QString::fromUtf8("画像ファイル (*.bmp *.jpg *.jpeg *.png)"),
                              QString::fromUtf8("全てのファイル (*)")}));
        QCOMPARE(dialog->selectedNameFilter(), QString::fromUtf8("画像ファイル")); // details hidden
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);

        const QString path = Save(Filled(64, 32, qRgb(200, 0, 0)), QStringLiteral("pick.png"));
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        window->N1Click();
        QVERIFY(SourceImage.isNull());

        QTimer::singleShot(0, dialog, [dialog, path] {
            // As a user does: the full name typed into the name field, then Return.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        window->N1Click();
        QTRY_VERIFY(!window->LoadInProgress());
        QCOMPARE(SourceImage.size(), QSize(64, 32));
        QCOMPARE(Child<TImage>("Image1")->Picture.pixel(0, 0), qRgb(200, 0, 0));
    }

    void loadChipSheet_data()
    {
        QTest::addColumn<int>("answer"); // the count typed; -1 cancels the count, -2 the file
        QTest::addColumn<int>("chips");  // ChipCount afterwards
        QTest::newRow("count as found") << 3 << 3;
        QTest::newRow("count raised: a silver chip at the end") << 5 << 5;
        QTest::newRow("count box cancelled") << -1 << 0;
        QTest::newRow("file dialog cancelled") << -2 << 0;
    }
    void loadChipSheet()
    {
        QFETCH(int, answer);
        QFETCH(int, chips);
        ShowWindow();
        // A sheet of the default layout cut to its used row: three chips, then silver.
        QImage sheet = Filled(256, 8, SilverColour);
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int k = 0; k < 3; ++k) {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sheet.setPixel(k * 8 + x, y, colours[k]);
        }
        const QString path = Save(sheet, QStringLiteral("sheet.png"));
        MapArray = {{0, 1}};
        QVERIFY(!Action("N13")->isEnabled()); // nothing to keep yet

        int found = -1;
        QTimer answering;
        answering.setInterval(20);
        connect(&answering, &QTimer::timeout, window.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                if (answer == -2) {
                    dialog->reject();
                    return;
                }
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return;
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto *box = qobject_cast<QInputDialog *>(modal)) {
                found = box->intValue();
                if (answer < 0) {
                    box->reject();
                    return;
                }
                box->setIntValue(answer);
                box->accept();
            }
        });
        answering.start();
        window->N14Click();
        answering.stop();

        QCOMPARE(ChipCount, chips);
        if (answer == -2)
            QCOMPARE(found, -1);
        else
            QCOMPARE(found, 3); // the count offered: the slots up to the last one not all silver
        if (chips == 0) {
            QCOMPARE(MapArray.size(), size_t(1)); // nothing changed
            return;
        }
        QCOMPARE(ChipSheet.size(), QSize(256, 512)); // padded with silver to the full sheet
        QCOMPARE(ChipSheet.pixel(9, 1), qRgb(0, 255, 0));
        QCOMPARE(ChipSheet.pixel(100, 100), SilverColour);
        QVERIFY(MapArray.empty()); // empty until the next conversion
        QVERIFY(Action("N13")->isEnabled());
        QCOMPARE(Child<TImage>("Image2")->Picture.pixel(0, 0), qRgb(255, 0, 0));
    }

    // Loading map chips replaces the sheet and drops the map array: with converted results not
    // saved, it asks first, as loading a picture and quitting do.
    void loadChipSheetAsksBeforeDroppingUnsavedResults_data()
    {
        QTest::addColumn<QString>("saved");  // what was saved after converting
        QTest::addColumn<bool>("stopped");   // the run left the map array short
        QTest::addColumn<QString>("answer"); // "yes", "no"; empty: no question expected
        QTest::newRow("nothing saved, load") << "" << false << "yes";
        QTest::newRow("nothing saved, keep them") << "" << false << "no";
        QTest::newRow("only the map array saved") << "N4" << false << "no";
        QTest::newRow("all data saved") << "ToolButton4" << false << QString();
        // The map chips of a stopped run can still be saved: they are asked about.
        QTest::newRow("stopped run, chips not saved") << "" << true << "no";
        QTest::newRow("stopped run, chips saved") << "N3" << true << QString();
    }
    void loadChipSheetAsksBeforeDroppingUnsavedResults()
    {
        QFETCH(QString, saved);
        QFETCH(bool, stopped);
        QFETCH(QString, answer);
        ShowWindow();
        Load({Save(DistinctCells(16, 16), QStringLiteral("map.png"))});
        window->N8Click();
        QCOMPARE(ChipCount, 4);
        if (stopped)
            MapArray.back().pop_back();
        for (const QString &command : saved.split(u' ', Qt::SkipEmptyParts)) {
            // Names of their own: a file of an earlier test would be asked about.
            const QString name = dir.filePath(
                QStringLiteral("before a sheet load, ") +
                QString::fromLatin1(QTest::currentDataTag()) + command +
                (command == QLatin1String("N4") ? QStringLiteral(".bin") : QStringLiteral(".png")));
            SaveWith(name, [&] { Action(command.toLatin1().constData())->trigger(); });
            QVERIFY(QFile::exists(name));
        }
        const std::vector<MapRow> mapBefore = MapArray;
        QImage sheet = Filled(256, 8, SilverColour);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sheet.setPixel(x, y, qRgb(9, 9, 9));
        const QString path = Save(sheet, QStringLiteral("other.png"));

        QString question;
        QTimer answering;
        connect(&answering, &QTimer::timeout, window.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->text();
                box->button(answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)
                    ->click();
            } else if (auto *count = qobject_cast<QInputDialog *>(modal)) {
                count->accept();
            }
        });
        answering.start(20);
        window->N14Click();
        answering.stop();
        QCOMPARE(question.isEmpty(), answer.isEmpty());
        if (!question.isEmpty())
            QCOMPARE(question, QCoreApplication::translate(
                                   "TMainForm", "The converted map chips or map array have not "
                                                "been saved. Loading map chips discards them. "
                                                "Load without saving them?"));
        if (answer == QLatin1String("no")) {
            QCOMPARE(ChipCount, 4); // nothing replaced
            QVERIFY(MapArray == mapBefore);
            QCOMPARE(SheetOrigin, TSheetOrigin::Converted);
            return;
        }
        QCOMPARE(ChipCount, 1);
        QCOMPARE(SheetOrigin, TSheetOrigin::Loaded);
        QVERIFY(MapArray.empty());
    }

    // After a run on a JPEG map whose chips often only look alike, once a session, a hint says
    // that JPEG's changed colours keep equal-looking chips apart, with the counts.
    void jpegHintOnce()
    {
        ShowWindow();
        const auto runShowsHint = [&](const QString &path) {
            MapArrayUnsaved = false; // no question before the load
            Load({path});
            BoxAnswerer seen(QMessageBox::Ok);
            window->N8Click();
            // The hint is queued to follow the run: it is up once the queue has been worked off.
            QCoreApplication::processEvents();
            return seen.shown ? seen.text : QString();
        };
        // A 20-pixel tile over 8-pixel chips: 25 chips repeat, as PNG; as JPEG, whose 8 x 8
        // blocks fall on the tile differently each time, each copy comes out a little changed.
        QImage tile(20, 20, QImage::Format_RGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                tile.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 23) % 256, x * y));
        QImage tiled(200, 160, QImage::Format_RGB32);
        for (int y = 0; y < tiled.height(); ++y)
            for (int x = 0; x < tiled.width(); ++x)
                tiled.setPixel(x, y, tile.pixel(x % 20, y % 20));
        QVERIFY(runShowsHint(Save(tiled, QStringLiteral("tiled.png"))).isEmpty());
        QCOMPARE(ChipCount, 25);
        // Every cell its own chip, each of another colour: as JPEG no chip looks like another.
        QVERIFY(runShowsHint(Save(DistinctCells(64, 64), QStringLiteral("cells.jpg"))).isEmpty());
        QCOMPARE(ChipCount, 64);
        const QString jpeg = Save(tiled, QStringLiteral("tiled.jpg"), "JPG");
        const QString hint = runShowsHint(jpeg);
        QVERIFY(ChipCount > 25);
        QVERIFY2(hint.contains(QStringLiteral("JPEG")), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("its 500 cells took %1 chips").arg(ChipCount)),
                 qPrintable(hint));
        QVERIFY(runShowsHint(jpeg).isEmpty()); // said once
    }

    void keepQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("chips"); // ChipCount afterwards
        QTest::addColumn<QList<uint32_t>>("mapRow");
        QTest::newRow("keep") << QMessageBox::Yes << 4 << QList<uint32_t>{0, 3};
        QTest::newRow("new map chips") << QMessageBox::No << 2 << QList<uint32_t>{0, 1};
        QTest::newRow("cancel") << QMessageBox::Cancel << 3 << QList<uint32_t>{};
    }
    void keepQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, chips);
        QFETCH(QList<uint32_t>, mapRow);
        ShowWindow();
        // Map chips of red, green and blue, loaded with the count found.
        QImage sheet = Filled(256, 8, SilverColour);
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sheet.setPixel(k * 8 + x, y, colours[k]);
        const QString path = Save(sheet, QStringLiteral("chips.png"));
        QTimer answering;
        connect(&answering, &QTimer::timeout, window.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto *box = qobject_cast<QInputDialog *>(modal)) {
                box->accept();
            }
        });
        answering.start(20);
        window->N14Click();
        answering.stop();
        QCOMPARE(ChipCount, 3);
        // The kept sheet's state is in the status bar, and the keeping start has a tool button.
        auto *sheetPanel = Child<QLabel>("StatusBar1SheetPanel");
        const QString loadedState =
            QCoreApplication::translate("TMainForm", "Map chips: %1 (%2)").arg("chips.png").arg(3);
        QCOMPARE(sheetPanel->text(), loadedState);
        QVERIFY(Action("ToolButton7")->isEnabled());
        QCOMPARE(Panel(0), QCoreApplication::translate("TMainForm", "Not converted"));

        // A map of a red chip and a yellow one.
        QImage map = Filled(16, 8, qRgb(255, 0, 0));
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x)
                map.setPixel(x, y, qRgb(255, 255, 0));
        Load({Save(map, QStringLiteral("map.png"))});
        QCOMPARE(sheetPanel->text(), loadedState);

        BoxAnswerer seen(answer);
        Action("N8")->trigger();
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Tessellor"));
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY2(seen.text.contains(QStringLiteral("chips.png")), qPrintable(seen.text));
        QCOMPARE(ChipCount, chips);
        if (mapRow.isEmpty()) {
            QVERIFY(MapArray.empty()); // nothing ran
            QCOMPARE(sheetPanel->text(), loadedState);
            return;
        }
        QCOMPARE(MapArray.size(), size_t(1));
        QCOMPARE(QList<uint32_t>(MapArray[0].begin(), MapArray[0].end()), mapRow);
        QCOMPARE(ChipSheet.pixel(8, 0),
                 answer == QMessageBox::Yes ? qRgb(0, 255, 0) : qRgb(255, 255, 0));
        if (answer == QMessageBox::Yes) {
            QCOMPARE(sheetPanel->text(),
                     QCoreApplication::translate("TMainForm", "Map chips: %1 (%2)")
                         .arg("chips.png")
                         .arg(4));
            // The tool button keeps the sheet without a question.
            BoxAnswerer none(QMessageBox::Cancel);
            Action("ToolButton7")->trigger();
            QVERIFY(!none.shown);
            QCOMPARE(ChipCount, 4);
            return;
        }
        // A sheet of a plain start is the normal case: the next start asks nothing.
        QVERIFY(sheetPanel->text().isEmpty());
        BoxAnswerer none(QMessageBox::Cancel);
        Action("N8")->trigger();
        QVERIFY(!none.shown);
        QCOMPARE(ChipCount, 2);
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QSize>("loaded");
        QTest::addColumn<bool>("errorBox");
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("a.png b.txt c.bmp")
            << QStringList{"a.png", "b.txt", "c.bmp"} << QSize(30, 30) << false << true;
        // The window shows what it would convert: the picture read before the unreadable one.
        QTest::newRow("unreadable in the middle")
            << QStringList{"a.png", "broken.png", "c.bmp"} << QSize(20, 20) << true << true;
        QTest::newRow("missing file first")
            << QStringList{"missing.png", "a.png"} << QSize(0, 0) << true << false;
    }
    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(QSize, loaded);
        QFETCH(bool, errorBox);
        QFETCH(bool, redrawn);
        Save(Filled(20, 20, qRgb(255, 0, 0)), QStringLiteral("a.png"));
        Save(Filled(30, 30, qRgb(0, 255, 0)), QStringLiteral("c.bmp"));
        QFile text(dir.filePath(QStringLiteral("b.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG\r\n\x1a\n truncated");
        broken.close();
        ShowWindow();

        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(dir.filePath(name));
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        BoxAnswerer seen(QMessageBox::Ok);
        QApplication::sendEvent(window.get(), &drop);
        QVERIFY(drop.isAccepted());
        // The names are loaded once the drop itself has been answered.
        QTRY_VERIFY(errorBox ? seen.shown : SourceImage.size() == loaded);
        QTest::qWait(20);
        QCOMPARE(seen.shown, errorBox);

        QCOMPARE(SourceImage.size(), loaded);
        QTRY_VERIFY(!window->LoadInProgress());
        const QImage left = Child<TImage>("Image1")->Picture;
        QCOMPARE(left.pixel(0, 0) != SilverColour, redrawn);
        if (SourceImage.isNull())
            return;
        // And the start command converts exactly that picture.
        QCOMPARE(left.pixel(0, 0), SourceImage.pixel(0, 0));
        window->N8Click();
        QCOMPARE(ChipSheet.pixel(0, 0), SourceImage.pixel(0, 0));
        QCOMPARE(MapArray.size(), size_t((loaded.height() + 7) / 8));
    }

    // A file whose name is not UTF-8 opens by the dialog and by a drop, under its own bytes.
    void namesOfAnyBytes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("drop") << "drop";
        QTest::newRow("open dialog") << "dialog";
    }
    void namesOfAnyBytes()
    {
        QFETCH(QString, how);
        const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.png";
        QVERIFY(::rename(QFile::encodeName(
                             Save(Filled(24, 16, qRgb(9, 99, 199)), QStringLiteral("plain.png")))
                             .constData(),
                         raw.constData()) == 0);
        ShowWindow();
        BoxAnswerer seen(QMessageBox::Ok);
        if (how == QLatin1String("drop")) {
            QMimeData mime;
            mime.setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
            const QPoint at = window->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &drop);
            QTRY_VERIFY(SourceImage.size() == QSize(24, 16) || seen.shown);
        } else {
            QFileDialog *dialog = window->OpenPictureDialog1;
            QTimer::singleShot(0, dialog, [dialog, raw] {
                // The name as Qt's dialog has it, its byte 0xE9 turned into U+FFFD.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    dialog->reject();
                    return;
                }
                name->setText(QFile::decodeName(raw));
                QTest::keyClick(name, Qt::Key_Return);
            });
            window->N1Click();
            QVERIFY(!dialog->isVisible());
        }
        QTRY_VERIFY(!window->LoadInProgress());
        QVERIFY2(!seen.shown, qPrintable(seen.text));
        QCOMPARE(SourceImage.size(), QSize(24, 16));
        QCOMPARE(SourceImage.pixel(0, 0), qRgb(9, 99, 199));
        QCOMPARE(FileNameBytes(SourceFileName), raw);
        QCOMPARE(::unlink(raw.constData()), 0); // QTemporaryDir knows no such name
    }

    void previewRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<QRect>("expected"); // Left, Top, Right, Bottom as x, y, width, height
        QTest::newRow("wider") << QSize(200, 100) << QSize(400, 300) << QRect(0, 0, 400, 200);
        QTest::newRow("taller") << QSize(100, 200) << QSize(400, 300) << QRect(0, 0, 150, 300);
        QTest::newRow("equal ratios fit by height")
            << QSize(200, 150) << QSize(400, 300) << QRect(0, 0, 400, 300);
        QTest::newRow("rounded down, wide")
            << QSize(1000, 333) << QSize(477, 523) << QRect(0, 0, 477, 158);
        QTest::newRow("rounded down, narrow")
            << QSize(3, 1000) << QSize(477, 523) << QRect(0, 0, 1, 523);
    }
    void previewRect()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, preview);
        QFETCH(QRect, expected);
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
        QCOMPARE(window->Host().PreviewBottom(), expected.height());
        // Drawn one to one in the bitmap: the picture inside the rectangle, silver outside.
        const QImage shown = image1->Picture;
        QCOMPARE(shown.size(), preview);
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
        SourcePreviewRect = {0, 0, 7, 9};
        image1->resize(120, 80);
        ChipSheet.fill(qRgb(0, 0, 0));
        image2->resize(345, 523);
        window->FormResize();
        QCOMPARE(SourcePreviewRect.Right, 7); // kept while no picture is loaded
        QCOMPARE(image1->Picture.pixel(60, 40), SilverColour);
        // The default 256 x 512 sheet in a 345 x 523 preview fills (0, 0, 261, 523).
        QCOMPARE(image2->Picture.pixel(260, 522), qRgb(0, 0, 0));
        QCOMPARE(image2->Picture.pixel(261, 0), SilverColour);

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
        QTRY_COMPARE(image1->size(), QSize(500, 500));
        Load({Save(DistinctCells(100, 100), QStringLiteral("map.png"))});
        form->WatchCell = 2 * 13 + 6;
        window->N8Click();
        QCOMPARE(form->SeenBottom, 500);
        const QImage seen = form->SeenPreview;
        QCOMPARE(seen.size(), QSize(500, 500));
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
        auto drag = [&](int dx) {
            const QPoint start = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                             handle->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
        };
        drag(-1000);
        QCOMPARE(left->width(), 160);
        drag(+2000);
        QCOMPARE(splitter->width() - left->width() - splitter->handleWidth(), 160);
        drag(-200);
        const int kept = left->width();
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
        SetStatusText(window.get(), 2, "チップ数:%d/%d", 12, 2048);
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:12/2048"));
        const QByteArray longText(400, 'x');
        SetStatusText(window.get(), 0, "%s", longText.constData());
        QCOMPARE(Panel(0), QString(259, QLatin1Char('x')));
        SetStatusText(window.get(), 5, "ignored");
        QCOMPARE(Panel(2), QString::fromUtf8("チップ数:12/2048"));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("expected");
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

QTEST_MAIN(TestMainWindow)
#include "test_mainWindow.moc"
