#include "app/mainWindow.h"
#include "app/saveCommands.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "output/dialogFilters.h"
#include "output/outputReport.h"
#include "output/resultWindow.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <unistd.h>

using namespace tessellor;

namespace {

// Answers the modal windows a command opens, in the order they open. exec() blocks the caller,
// so each window is handled from the event loop it runs; each answer is queued rather than run
// inside the show event so that a window it opens in turn is seen too.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(QList<Step> steps)
        : steps(std::move(steps))
    {
        qApp->installEventFilter(this);
        // A window left open by a failed step must not hang the test run.
        watchdog.setSingleShot(true);
        watchdog.setInterval(15000);
        connect(&watchdog, &QTimer::timeout, this, [this] {
            timedOut = true;
            while (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        watchdog.start();
    }
    ~ModalScript() override { qApp->removeEventFilter(this); }

    QStringList seen; // class name and title of every modal window, in order
    bool timedOut = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(object);
        if (!w->isWindow() || !w->isModal())
            return false;
        seen << QStringLiteral("%1:%2").arg(QString::fromLatin1(w->metaObject()->className()),
                                            w->windowTitle());
        // Anything unplanned is closed, and shows up in seen.
        Step step = steps.isEmpty() ? Step([](QWidget *u) { u->close(); }) : steps.takeFirst();
        QPointer<QWidget> target = w;
        QTimer::singleShot(0, this, [target, step] {
            // Keys go where a user's would: to the focus of the active window. (The offscreen
            // platform does not always activate a new window by itself.)
            if (!target || !target->isVisible())
                return;
            target->activateWindow();
            if (QTest::qWaitFor([target] { return !target || target->isActiveWindow(); }) && target)
                step(target);
        });
        return false;
    }

private:
    QList<Step> steps;
    QTimer watchdog;
};

QLineEdit *FileNameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

ModalScript::Step TypeName(const QString &path)
{
    return [path](QWidget *w) {
        QLineEdit *edit = FileNameEdit(w);
        if (!edit) {
            w->close();
            return;
        }
        edit->clear();
        QTest::keyClicks(edit, path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalScript::Step PressEscape()
{
    return [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); };
}

// Keeps what a message box says, then closes it with the given button.
ModalScript::Step AnswerBox(QString *text, QMessageBox::Icon *icon,
                            QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    return [=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        *text = box->text();
        *icon = box->icon();
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->close();
    };
}

// Keeps the report's text and closes it with Return, from where the focus is when it opens.
ModalScript::Step ReadReport(QString *text)
{
    return [text](QWidget *w) {
        if (auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
            *text = memo->toPlainText();
        QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Return);
    };
}

QString Title(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The window's save dialog, as ModalScript names it.
const QString SaveDialogClass = QStringLiteral("tessellor::TSaveDialog:");
const QString ChipDialog = SaveDialogClass + Title("マップチップ保存");
const QString MapDialog = SaveDialogClass + Title("マップデータ保存");
const QString AllDialog = SaveDialogClass + Title("データ保存");
const QString ProgramBox = QStringLiteral("QMessageBox:Tessellor");
const QString Report = QStringLiteral("tessellor::TresultForm:") + Title("出力結果");

const char *const PictureFilter = "画像ファイル|*.bmp;*.jpg;*.jpeg;*.png|全てのファイル|*.*";
const char *const MapFilter = "マップ配列ファイル|*.bin;*.c|全てのファイル|*.*";
const char *const AllFilter =
    "画像ファイル|*.bmp;*.jpg;*.jpeg;*.png|マップ配列ファイル|*.bin;*.c|全てのファイル|*.*";

const char *const TiledFilter = "Tiledマップ|*.tmx;*.tmj|全てのファイル|*.*";

enum Command { SaveChips, SavePlacement, SaveAll, SaveTiled };

// What a written file is, by its first bytes.
QString FileKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    const QByteArray data = file.readAll();
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (data.startsWith("BM"))
        return QStringLiteral("bmp");
    if (data.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    if (data.startsWith("//MAP SIZE 3\x81\x7E"
                        "2\r\n"))
        return QStringLiteral("c");
    if (data == QByteArray("\x00\x01\x02\x00\x03\x01", 6))
        return QStringLiteral("bin");
    if (data.startsWith("<?xml") && data.contains("<map "))
        return QStringLiteral("tmx");
    if (data.startsWith("<?xml") && data.contains("<tileset "))
        return QStringLiteral("tsx");
    if (data.startsWith("{") && data.contains("\"type\": \"map\""))
        return QStringLiteral("tmj");
    return QStringLiteral("other");
}

QString PictureBlock(const QString &path)
{
    return Title(
               "マップチップ出力結果\nファイル名：\"%1\"\n出力サイズ：256×512\nチップサイズ：8×8\n")
        .arg(path);
}

QString TiledBlock(const QString &tmxPath)
{
    const QString stem = tmxPath.chopped(4);
    return Title("Tiledマップ出力結果\nファイル名：\"%1.tmx\"\nファイル名：\"%1.tsx\"\n"
                 "ファイル名：\"%1.png\"\n出力サイズ：3×2\nチップサイズ：8×8\n")
        .arg(stem);
}

QString TiledJsonBlock(const QString &tmjPath)
{
    return Title("Tiledマップ出力結果\nファイル名：\"%1.tmj\"\nファイル名：\"%1.png\"\n"
                 "出力サイズ：3×2\nチップサイズ：8×8\n")
        .arg(tmjPath.chopped(4));
}

QString MapBlock(const QString &path)
{
    return Title("マップ配列出力結果\nファイル名：\"%1\"\n出力サイズ：3×2\nフォーマット：BYTE\n"
                 "マップ配列：[縦][横]")
        .arg(path);
}

} // namespace

class TestSaveCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMainForm> window;
    std::unique_ptr<QTemporaryDir> dir;

    void run(Command command)
    {
        switch (command) {
        case SaveChips:
            return window->N3Click();
        case SavePlacement:
            return window->N4Click();
        case SaveAll:
            return window->ToolButton4Click();
        case SaveTiled:
            return window->N12Click();
        }
    }

    // Every file under the temporary folder, by its path relative to it, with its kind.
    QStringList writtenFiles() const
    {
        QStringList files;
        QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << QDir(dir->path()).relativeFilePath(path) + u' ' + FileKind(path);
        }
        files.sort();
        return files;
    }

private slots:
    void init()
    {
        window = std::make_unique<TMainForm>();
        MainForm = window.get();
        resultForm = new TresultForm(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The state a conversion of a 24 x 16 picture with four distinct chips leaves.
        SetDefaultSettings();
        SourceImage = QImage(24, 16, QImage::Format_RGB32);
        SourceImage.fill(Qt::black);
        ResetChipSheet();
        ChipCount = 4;
        SheetCapacity = AppSettings.ChipsAcross * AppSettings.ChipsDown;
        MapArray = {{0, 1, 2}, {0, 3, 1}};
        OutputReport = {QStringLiteral("from an earlier command")};
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("a.b")));
    }
    void cleanup()
    {
        MapFlipMode = FlipNone;
        window.reset(); // resultForm with it
        QVERIFY(!resultForm);
        MainForm = nullptr;
    }

    void refusedUntilConverted_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("mapRows");
        QTest::addColumn<bool>("refused");
        QTest::newRow("chips: none") << int(SaveChips) << 0 << 2 << true;
        QTest::newRow("chips: no map needed") << int(SaveChips) << 4 << 0 << false;
        QTest::newRow("placement: no map") << int(SavePlacement) << 4 << 0 << true;
        QTest::newRow("placement: no chips needed") << int(SavePlacement) << 0 << 2 << false;
        QTest::newRow("all: no chips") << int(SaveAll) << 0 << 2 << true;
        QTest::newRow("all: no map") << int(SaveAll) << 4 << 0 << true;
        QTest::newRow("all: neither") << int(SaveAll) << 0 << 0 << true;
        QTest::newRow("tiled: no chips") << int(SaveTiled) << 0 << 2 << true;
        QTest::newRow("tiled: no map") << int(SaveTiled) << 4 << 0 << true;
    }
    void refusedUntilConverted()
    {
        QFETCH(int, command);
        QFETCH(int, chips);
        QFETCH(int, mapRows);
        QFETCH(bool, refused);
        ChipCount = chips;
        MapArray.resize(size_t(mapRows));

        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script({refused ? AnswerBox(&text, &icon) : PressEscape()});
        run(Command(command));
        QVERIFY(!script.timedOut);
        if (refused) {
            QCOMPARE(script.seen, QStringList{QStringLiteral("QMessageBox:Error")});
            QCOMPARE(text, Title("データは変換されていません"));
            QCOMPARE(icon, QMessageBox::Critical);
        } else {
            QCOMPARE(script.seen.size(), 1);
            QVERIFY(script.seen.first().startsWith(SaveDialogClass));
        }
        QCOMPARE(OutputReport, QStringList{QStringLiteral("from an earlier command")});
        QCOMPARE(writtenFiles(), QStringList());
    }

    void dialogSettings_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("imageFormat");
        QTest::addColumn<int>("mapOutputKind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("chips, BMP") << int(SaveChips) << 0 << 1 << Title("マップチップ保存")
                                    << Title(PictureFilter) << "bmp";
        QTest::newRow("chips, JPG") << int(SaveChips) << 1 << 0 << Title("マップチップ保存")
                                    << Title(PictureFilter) << "jpg";
        QTest::newRow("chips, PNG") << int(SaveChips) << 2 << 0 << Title("マップチップ保存")
                                    << Title(PictureFilter) << "png";
        QTest::newRow("placement, binary")
            << int(SavePlacement) << 2 << 0 << Title("マップデータ保存") << Title(MapFilter)
            << "bin";
        QTest::newRow("placement, C source")
            << int(SavePlacement) << 0 << 1 << Title("マップデータ保存") << Title(MapFilter) << "c";
        QTest::newRow("all") << int(SaveAll) << 2 << 1 << Title("データ保存") << Title(AllFilter)
                             << "";
        QTest::newRow("tiled") << int(SaveTiled) << 1 << 1 << Title("Tiledマップ保存")
                               << Title(TiledFilter) << "tmx";
    }
    void dialogSettings()
    {
        QFETCH(int, command);
        QFETCH(int, imageFormat);
        QFETCH(int, mapOutputKind);
        QFETCH(QString, title);
        QFETCH(QString, filterText);
        QFETCH(QString, suffix);
        AppSettings.DefaultImageFormat = TImageFormat(imageFormat);
        AppSettings.MapOutputKind = TMapOutputKind(mapOutputKind);
        // Run a different command first, so that nothing is left from a previous setup.
        {
            ModalScript other({PressEscape()});
            run(command == SaveAll ? SaveChips : SaveAll);
        }

        QFileDialog *seen = nullptr;
        QStringList filters;
        int selectedFilter = -1;
        QString defaultSuffix;
        ModalScript script({[&](QWidget *w) {
            seen = qobject_cast<QFileDialog *>(w);
            if (seen) {
                filters = seen->nameFilters();
                selectedFilter =
                    seen->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentIndex();
                defaultSuffix = seen->defaultSuffix();
            }
            QTest::keyClick(w, Qt::Key_Escape);
        }});
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen, QStringList{SaveDialogClass + title});
        QCOMPARE(seen, window->SaveDialog1);
        QCOMPARE(filters, NameFiltersFromFilterText(filterText));
        QCOMPARE(selectedFilter, 0);
        QCOMPARE(defaultSuffix, suffix);
        QCOMPARE(seen->acceptMode(), QFileDialog::AcceptSave);
        // The command asks itself, once, about every file it replaces.
        QVERIFY(seen->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(seen->testOption(QFileDialog::DontUseNativeDialog));
        // Cancelled: nothing cleared, nothing written.
        QCOMPARE(OutputReport, QStringList{QStringLiteral("from an earlier command")});
        QCOMPARE(writtenFiles(), QStringList());
    }

    void typedNames_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("imageFormat");
        QTest::addColumn<int>("mapOutputKind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("blocks"); // the report's blocks, by file, in order
        // For a refused name: the accepted forms its message names.
        QTest::addColumn<QString>("accepted");
        const QString pictureForms = QStringLiteral(".bmp, .jpg, .jpeg or .png");
        const QString mapForms = QStringLiteral(".bin for the binary form, or with .c or .cpp");
        const QString allForms = QStringLiteral(".bmp, .jpg, .jpeg or .png (the map array is "
                                                "written beside it), with .bin, .c or .cpp");

        QTest::newRow("chips: default extension")
            << int(SaveChips) << 2 << 0 << "map" << QStringList{"map.png png"}
            << QStringList{"map.png"} << QString();
        // A name the picture writers cannot take: refused with a word, nothing written.
        QTest::newRow("chips: .gif refused") << int(SaveChips) << 2 << 0 << "map.gif"
                                             << QStringList() << QStringList() << pictureForms;
        QTest::newRow("chips: .bin refused") << int(SaveChips) << 2 << 0 << "cave.bin"
                                             << QStringList() << QStringList() << pictureForms;
        QTest::newRow("chips: upper-case extension kept")
            << int(SaveChips) << 0 << 0 << "map.JPEG" << QStringList{"map.JPEG jpg"}
            << QStringList{"map.JPEG"} << QString();
        QTest::newRow("chips: dotted folder")
            << int(SaveChips) << 0 << 0 << "a.b/map" << QStringList{"a.b/map.bmp bmp"}
            << QStringList{"a.b/map.bmp"} << QString();
        QTest::newRow("chips: name ending in a dot refused")
            << int(SaveChips) << 1 << 0 << "map." << QStringList() << QStringList() << pictureForms;
        QTest::newRow("placement: C source by default")
            << int(SavePlacement) << 0 << 1 << "map" << QStringList{"map.c c"}
            << QStringList{"map.c"} << QString();
        QTest::newRow("placement: .bin typed with C source chosen")
            << int(SavePlacement) << 0 << 1 << "map.bin" << QStringList{"map.bin bin"}
            << QStringList{"map.bin"} << QString();
        QTest::newRow("placement: dotted folder")
            << int(SavePlacement) << 0 << 0 << "a.b/map" << QStringList{"a.b/map.bin bin"}
            << QStringList{"a.b/map.bin"} << QString();
        QTest::newRow("all: picture name")
            << int(SaveAll) << 0 << 0 << "map.png" << QStringList{"map.bin bin", "map.png png"}
            << QStringList{"map.png", "map.bin"} << QString();
        QTest::newRow("all: C source name")
            << int(SaveAll) << 0 << 0 << "map.c" << QStringList{"map.bmp bmp", "map.c c"}
            << QStringList{"map.c", "map.bmp"} << QString();
        QTest::newRow("all: no extension stays as typed")
            << int(SaveAll) << 1 << 1 << "map" << QStringList{"map bin", "map.jpg jpg"}
            << QStringList{"map", "map.jpg"} << QString();
        QTest::newRow("all: dotted folder, no extension")
            << int(SaveAll) << 2 << 0 << "a.b/map" << QStringList{"a.b/map bin", "a.b/map.png png"}
            << QStringList{"a.b/map", "a.b/map.png"} << QString();
        QTest::newRow("tiled: default extension, PNG sheet whatever the format")
            << int(SaveTiled) << 0 << 1 << "a.b/map"
            << QStringList{"a.b/map.png png", "a.b/map.tmx tmx", "a.b/map.tsx tsx"}
            << QStringList{"a.b/map.tmx"} << QString();
        QTest::newRow("tiled: a JSON map by its name")
            << int(SaveTiled) << 0 << 0 << "map.tmj" << QStringList{"map.png png", "map.tmj tmj"}
            << QStringList{"map.tmj"} << QString();

        // A map array under a picture's name would replace a chip sheet with map data.
        QTest::newRow("placement: the sheet's name refused")
            << int(SavePlacement) << 0 << 0 << "stage1.png" << QStringList() << QStringList()
            << mapForms;
        QTest::newRow("placement: upper-case picture extension refused")
            << int(SavePlacement) << 0 << 1 << "stage1.JPEG" << QStringList() << QStringList()
            << mapForms;
        QTest::newRow("placement: .bmp refused") << int(SavePlacement) << 0 << 0 << "a.b/map.bmp"
                                                 << QStringList() << QStringList() << mapForms;
        QTest::newRow("placement: another extension is binary")
            << int(SavePlacement) << 0 << 1 << "map.dat" << QStringList{"map.dat bin"}
            << QStringList{"map.dat"} << QString();
        QTest::newRow("placement: .cpp is C source")
            << int(SavePlacement) << 0 << 0 << "map.cpp" << QStringList{"map.cpp c"}
            << QStringList{"map.cpp"} << QString();
        // The name chooses both files: one that is neither a picture's nor a map array's is
        // refused rather than made a binary map array.
        QTest::newRow("all: .txt refused")
            << int(SaveAll) << 0 << 0 << "s3.txt" << QStringList() << QStringList() << allForms;
        QTest::newRow("all: .att refused")
            << int(SaveAll) << 0 << 0 << "s3.att" << QStringList() << QStringList() << allForms;
        QTest::newRow("all: upper-case .BIN")
            << int(SaveAll) << 2 << 0 << "s3.BIN" << QStringList{"s3.BIN bin", "s3.png png"}
            << QStringList{"s3.BIN", "s3.png"} << QString();
        QTest::newRow("all: .cpp")
            << int(SaveAll) << 0 << 0 << "s3.cpp" << QStringList{"s3.bmp bmp", "s3.cpp c"}
            << QStringList{"s3.cpp", "s3.bmp"} << QString();
        QTest::newRow("all: upper-case .JPG")
            << int(SaveAll) << 0 << 1 << "s3.JPG" << QStringList{"s3.JPG jpg", "s3.c c"}
            << QStringList{"s3.JPG", "s3.c"} << QString();
    }

    void typedNames()
    {
        QFETCH(int, command);
        QFETCH(int, imageFormat);
        QFETCH(int, mapOutputKind);
        QFETCH(QString, typed);
        QFETCH(QStringList, written);
        QFETCH(QStringList, blocks);
        QFETCH(QString, accepted);
        AppSettings.DefaultImageFormat = TImageFormat(imageFormat);
        AppSettings.MapOutputKind = TMapOutputKind(mapOutputKind);

        QString report;
        QString refusal;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script({TypeName(dir->filePath(typed)),
                            blocks.isEmpty() ? AnswerBox(&refusal, &icon) : ReadReport(&report)});
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(writtenFiles(), written);
        if (blocks.isEmpty()) {
            // No report: a message that names the file and the extensions that are accepted.
            QCOMPARE(script.seen,
                     (QStringList{script.seen.first(), QStringLiteral("QMessageBox:Tessellor")}));
            QCOMPARE(icon, QMessageBox::Critical);
            QVERIFY2(refusal.contains(QFileInfo(typed).fileName()), qPrintable(refusal));
            QVERIFY2(refusal.contains(accepted), qPrintable(refusal));
            QVERIFY(report.isEmpty());
            QCOMPARE(OutputReport, QStringList{QStringLiteral("from an earlier command")});
            return;
        }
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(script.seen.last(), Report);
        // One blank line after a picture block; the earlier command's lines are gone.
        QStringList expected;
        for (const QString &name : blocks) {
            const QString path = dir->filePath(name);
            expected << (name.endsWith(QLatin1String(".tmx"))   ? TiledBlock(path)
                         : name.endsWith(QLatin1String(".tmj")) ? TiledJsonBlock(path)
                         : IsPicture(name)                      ? PictureBlock(path)
                                                                : MapBlock(path));
        }
        QString text = expected.join(u'\n');
        QCOMPARE(report, text);
    }

    void lastNameOfferedAgain()
    {
        AppSettings.DefaultImageFormat = ImageFormatPng;
        AppSettings.MapOutputKind = MapOutputCSource;
        const QString first = dir->filePath(QStringLiteral("a.b/map.png"));
        {
            QString report;
            ModalScript script({TypeName(first), ReadReport(&report)});
            window->ToolButton4Click();
            QCOMPARE(script.seen, (QStringList{AllDialog, Report}));
        }
        // The chip data command offers that name as it was chosen, not with the extension of
        // its first filter, and in its folder; taking it asks before replacing the file.
        QString offered;
        QString folder;
        QString question;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString report;
        ModalScript script({[&](QWidget *w) {
                                offered = FileNameEdit(w)->text();
                                folder = static_cast<QFileDialog *>(w)->directory().path();
                                QTest::keyClick(FileNameEdit(w), Qt::Key_Return);
                            },
                            AnswerBox(&question, &icon, QMessageBox::Yes), ReadReport(&report)});
        window->N3Click();
        QVERIFY(!script.timedOut);
        QCOMPARE(offered, QStringLiteral("map.png"));
        QCOMPARE(QDir(folder), QDir(dir->filePath(QStringLiteral("a.b"))));
        QCOMPARE(script.seen.size(), 3);
        QVERIFY(question.contains(QStringLiteral("map.png")));
        QCOMPARE(report, PictureBlock(first));
    }

    void offeredNameHasTheCommandsExtension_data()
    {
        QTest::addColumn<int>("first"); // the command that chose the name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("command"); // the command that offers it again
        QTest::addColumn<int>("imageFormat");
        QTest::addColumn<int>("mapOutputKind");
        QTest::addColumn<QString>("offered");
        QTest::newRow("sheet, then binary map array")
            << int(SaveChips) << "chips.png" << int(SavePlacement) << 2 << 0 << "chips.bin";
        QTest::newRow("sheet, then C source map array")
            << int(SaveChips) << "chips.png" << int(SavePlacement) << 2 << 1 << "chips.c";
        QTest::newRow("map array, then sheet in the current format")
            << int(SavePlacement) << "stage.bin" << int(SaveChips) << 1 << 0 << "stage.jpg";
        QTest::newRow("sheet as JPEG, then sheet with PNG set")
            << int(SaveChips) << "chips.jpg" << int(SaveChips) << 2 << 0 << "chips.png";
        QTest::newRow("map array without extension, then sheet")
            << int(SavePlacement) << "a.b/stage" << int(SaveChips) << 0 << 0 << "stage.bmp";
        QTest::newRow("sheet, then all data: the name as chosen")
            << int(SaveChips) << "chips.png" << int(SaveAll) << 2 << 0 << "chips.png";
        QTest::newRow("sheet, then Tiled")
            << int(SaveChips) << "chips.png" << int(SaveTiled) << 2 << 0 << "chips.tmx";
    }
    void offeredNameHasTheCommandsExtension()
    {
        QFETCH(int, first);
        QFETCH(QString, typed);
        QFETCH(int, command);
        QFETCH(int, imageFormat);
        QFETCH(int, mapOutputKind);
        QFETCH(QString, offered);
        AppSettings.DefaultImageFormat = TImageFormat(first == SaveChips ? 2 : imageFormat);
        AppSettings.MapOutputKind = TMapOutputKind(mapOutputKind);
        if (first == SaveChips && typed.endsWith(QLatin1String(".jpg")))
            AppSettings.DefaultImageFormat = ImageFormatJpg;
        {
            QString report;
            ModalScript script({TypeName(dir->filePath(typed)), ReadReport(&report)});
            run(Command(first));
            QVERIFY(!script.timedOut);
            QCOMPARE(script.seen.size(), 2);
        }
        AppSettings.DefaultImageFormat = TImageFormat(imageFormat);
        QString seen;
        ModalScript script({[&](QWidget *w) {
            seen = FileNameEdit(w)->text();
            QTest::keyClick(w, Qt::Key_Escape);
        }});
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(seen, offered);
    }

    // A save that replaces files asks once, naming every one of them (the .att beside a map
    // array, the other file of "全データ保存", Tiled's files), and Qt's own question for the typed
    // name does not come on top of it.
    void oneQuestionNamesEveryReplacedFile_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("flips");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("asked"); // the files the question names; none: no question
        QTest::newRow("all: the picture typed, both exist")
            << int(SaveAll) << false << QStringList{"map.png", "map.bin"} << "map.png"
            << QStringList{"map.png", "map.bin"};
        QTest::newRow("all: only the map array beside it exists")
            << int(SaveAll) << false << QStringList{"map.bin"} << "map.png"
            << QStringList{"map.bin"};
        QTest::newRow("all: with flips, the attribute file too")
            << int(SaveAll) << true << QStringList{"map.bmp", "map.bin", "map.att"} << "map.bin"
            << QStringList{"map.bin", "map.bmp", "map.att"};
        QTest::newRow("placement: the attribute file beside it")
            << int(SavePlacement) << true << QStringList{"map.bin", "map.att"} << "map.bin"
            << QStringList{"map.bin", "map.att"};
        QTest::newRow("placement: only the attribute file exists")
            << int(SavePlacement) << true << QStringList{"map.att", "map.png"} << "map.bin"
            << QStringList{"map.att"};
        QTest::newRow("chips: the typed name alone")
            << int(SaveChips) << false << QStringList{"map.png", "map.bin"} << "map.png"
            << QStringList{"map.png"};
        QTest::newRow("tiled: the sheet beside the map")
            << int(SaveTiled) << false << QStringList{"map.png"} << "map.tmx"
            << QStringList{"map.png"};
        QTest::newRow("tiled: a JSON map and its sheet, not the TMX map's tileset")
            << int(SaveTiled) << false << QStringList{"map.png", "map.tsx", "map.tmj"} << "map.tmj"
            << QStringList{"map.tmj", "map.png"};
        QTest::newRow("nothing replaced: no question")
            << int(SaveAll) << true << QStringList{"map.c"} << "map.png" << QStringList();
    }
    void oneQuestionNamesEveryReplacedFile()
    {
        QFETCH(int, command);
        QFETCH(bool, flips);
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QStringList, asked);
        AppSettings.MapOutputKind = MapOutputBinary;
        MapFlipMode = flips ? FlipMirror : FlipNone;
        for (const QString &name : std::as_const(existing)) {
            QFile old(dir->filePath(name));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file");
        }
        QString question;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString report;
        QList<ModalScript::Step> steps{TypeName(dir->filePath(typed))};
        if (!asked.isEmpty())
            steps << AnswerBox(&question, &icon, QMessageBox::Yes);
        steps << ReadReport(&report);
        ModalScript script(steps);
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen.size(), asked.isEmpty() ? 2 : 3);
        QCOMPARE(script.seen.last(), Report);
        if (asked.isEmpty())
            return;
        QCOMPARE(script.seen.at(1), ProgramBox);
        QCOMPARE(icon, QMessageBox::Warning);
        QVERIFY2(question.contains(QDir::toNativeSeparators(dir->path())), qPrintable(question));
        // Each file on a line of its own, in the order the save writes them, the typed one first.
        QStringList named;
        for (const QString &line : question.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("  ")))
                named << line.trimmed();
        }
        QCOMPARE(named, asked);
        for (const QString &name : std::as_const(existing)) {
            if (!asked.contains(name))
                QVERIFY2(!question.contains(name), qPrintable(name));
        }
    }

    // No to the question keeps the dialog open for another name, and writes nothing.
    void declinedQuestionKeepsTheDialog()
    {
        MapFlipMode = FlipMirror;
        QFile old(dir->filePath(QStringLiteral("map.att")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        QPointer<QWidget> dialog;
        bool stillOpen = false;
        QString offered;
        ModalScript script({[&](QWidget *w) {
                                dialog = w;
                                TypeName(dir->filePath(QStringLiteral("map.bin")))(w);
                            },
                            [&](QWidget *w) {
                                qobject_cast<QMessageBox *>(w)->button(QMessageBox::No)->click();
                                QTimer::singleShot(0, [&] {
                                    stillOpen = dialog && dialog->isVisible();
                                    if (dialog) {
                                        offered = FileNameEdit(dialog)->text();
                                        QTest::keyClick(dialog, Qt::Key_Escape);
                                    }
                                });
                            }});
        window->N4Click();
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen, (QStringList{MapDialog, ProgramBox}));
        QVERIFY(stillOpen);
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("map.bin"));
        QCOMPARE(writtenFiles(), QStringList{QStringLiteral("map.att other")});
        QCOMPARE(OutputReport, QStringList{QStringLiteral("from an earlier command")});
    }

    // The name offered is selected in the list only once its folder has been read, which can be
    // after the user typed another name: the name the box shows is the one saved, and the file
    // selected late is neither replaced nor asked about.
    void typedNameWinsOverALateSelection()
    {
        QFile old(dir->filePath(QStringLiteral("old.bin")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        const QString typed = dir->filePath(QStringLiteral("new.bin"));
        bool staleSelection = false;
        QString report;
        ModalScript script(
            {[&](QWidget *w) {
                 auto *dialog = static_cast<QFileDialog *>(w);
                 dialog->setDirectory(dir->path());
                 auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
                 auto *files = qobject_cast<QFileSystemModel *>(list->model());
                 QVERIFY(files);
                 const QString oldPath = dir->filePath(QStringLiteral("old.bin"));
                 // Once the folder has been read.
                 QVERIFY(QTest::qWaitFor([&] {
                     return files->index(oldPath).isValid() &&
                            files->rowCount(files->index(dir->path())) > 0;
                 }));
                 QLineEdit *edit = FileNameEdit(w);
                 edit->setFocus();
                 edit->setText(typed);
                 // As the pending selection of the offered name arrives.
                 list->selectionModel()->select(files->index(oldPath),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
                 staleSelection =
                     edit->text() == typed && dialog->selectedFiles().value(0) != typed;
                 QTest::keyClick(edit, Qt::Key_Return);
             },
             ReadReport(&report)});
        window->N4Click();
        QVERIFY(!script.timedOut);
        QVERIFY2(staleSelection, "the list's selection did not stand before the typed name");
        QCOMPARE(script.seen, (QStringList{MapDialog, Report}));
        QCOMPARE(ReadAll(dir->filePath(QStringLiteral("old.bin"))), QByteArray("an older file"));
        QVERIFY(QFile::exists(typed));
        QVERIFY(report.contains(typed));
    }

    // After a stopped run the map array lacks cells: the commands that write it say so before
    // any name is asked for; the chip sheet can still be saved.
    void stoppedRunsMapArrayRefusedBeforeTheDialog_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("refused");
        QTest::newRow("placement") << int(SavePlacement) << true;
        QTest::newRow("all") << int(SaveAll) << true;
        QTest::newRow("tiled") << int(SaveTiled) << true;
        QTest::newRow("chips") << int(SaveChips) << false;
    }
    void stoppedRunsMapArrayRefusedBeforeTheDialog()
    {
        QFETCH(int, command);
        QFETCH(bool, refused);
        MapArray = {{0, 1, 2}, {0}}; // stopped at cell (1, 1) of the 3 x 2 grid
        QVERIFY(!MapArrayCanBeSaved());
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script({refused ? AnswerBox(&text, &icon) : PressEscape()});
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen.size(), 1);
        if (!refused) {
            QVERIFY(script.seen.first().startsWith(SaveDialogClass));
            return;
        }
        QCOMPARE(script.seen.first(), ProgramBox);
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY2(text.contains(QStringLiteral("(1, 1)")) && text.contains(QStringLiteral("3 x 2")),
                 qPrintable(text));
        QCOMPARE(writtenFiles(), QStringList());
        QCOMPARE(OutputReport, QStringList{QStringLiteral("from an earlier command")});

        MapArray = {{0, 1, 2}, {0, 3, 1}};
        QVERIFY(MapArrayCanBeSaved());
    }

    void writeFailureShowsError_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("failing"); // the file the message must name
        QTest::newRow("chips, missing folder") << int(SaveChips) << "none/map"
                                               << "none/map.bmp";
        QTest::newRow("placement, missing folder") << int(SavePlacement) << "none/map"
                                                   << "none/map.bin";
        QTest::newRow("all, missing folder, picture first") << int(SaveAll) << "none/map.png"
                                                            << "none/map.png";
        QTest::newRow("all, missing folder, map first") << int(SaveAll) << "none/map.c"
                                                        << "none/map.c";
        QTest::newRow("chips, a file in place of the folder") << int(SaveChips) << "plain/map.png"
                                                              << "plain/map.png";
        QTest::newRow("chips, read-only folder") << int(SaveChips) << "locked/map.png"
                                                 << "locked/map.png";
        QTest::newRow("all, read-only folder") << int(SaveAll) << "locked/map"
                                               << "locked/map";
        QTest::newRow("tiled, missing folder") << int(SaveTiled) << "none/map"
                                               << "none/map.png";
        QTest::newRow("tiled, a name not ending in .tmx") << int(SaveTiled) << "map.xml"
                                                          << "map.xml";
    }
    void writeFailureShowsError()
    {
        QFETCH(int, command);
        QFETCH(QString, typed);
        QFETCH(QString, failing);
        AppSettings.MapOutputKind = MapOutputBinary;
        QFile plain(dir->filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString locked = dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        });
        if (typed.startsWith(QStringLiteral("locked/")) && geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        const QString failingPath = dir->filePath(failing);

        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script({TypeName(dir->filePath(typed)), AnswerBox(&text, &icon)});
        run(Command(command));
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(script.seen.last(), QStringLiteral("QMessageBox:Tessellor"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY2(text.contains(failingPath), qPrintable(text));
        QCOMPARE(writtenFiles(), QStringList{QStringLiteral("plain other")});
        QCOMPARE(OutputReport, QStringList()); // cleared, and nothing added by the failure
    }

    void saveAllNeverReplacesTheLoadedPicture()
    {
        // "stage1.bin" while stage1.bmp is loaded: the sheet would land on the picture itself.
        const QString picture = dir->filePath(QStringLiteral("stage1.bmp"));
        QVERIFY(SourceImage.save(picture));
        const QByteArray original = ReadAll(picture);
        SourceFileName = picture;
        const auto forget = qScopeGuard([] { SourceFileName.clear(); });
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script(
            {TypeName(dir->filePath(QStringLiteral("stage1.bin"))), AnswerBox(&text, &icon)});
        window->ToolButton4Click();
        QVERIFY(!script.timedOut);
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY2(text.contains(picture), qPrintable(text));
        QCOMPARE(ReadAll(picture), original);
        QCOMPARE(writtenFiles(), QStringList{QStringLiteral("stage1.bmp bmp")});
    }

    void reportDialog()
    {
        // A name long enough to need wrapping.
        const QString name = QString(120, u'n') + QStringLiteral(".png");
        const QString path = dir->filePath(name);
        QPointer<QWidget> seen;
        bool modal = false;
        bool memoFocused = false;
        QPoint centre;
        int horizontalRange = -1;
        ModalScript script({TypeName(path), [&](QWidget *w) {
                                seen = w;
                                modal = w->isModal();
                                memoFocused = w->focusWidget() && w->focusWidget()->objectName() ==
                                                                      QStringLiteral("Memo1");
                                centre = w->frameGeometry().center();
                                auto *memo =
                                    w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
                                horizontalRange = memo->horizontalScrollBar()->maximum();
                                QTest::keyClick(w->focusWidget(), Qt::Key_Return);
                            }});
        window->N3Click();
        QVERIFY(!script.timedOut);
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(seen.data(), resultForm);
        QVERIFY(modal);
        QVERIFY(memoFocused); // Return closed it from there
        QVERIFY(!resultForm->isVisible());
        QVERIFY((centre - window->frameGeometry().center()).manhattanLength() <= 2);

        auto *memo = resultForm->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(horizontalRange, 0); // the long name wrapped
        QCOMPARE(resultForm->minimumSize(), resultForm->maximumSize());
        QCOMPARE(resultForm->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 Title("以下の通り、正常に出力しました"));
        QVERIFY(memo->toPlainText().contains(path));

        // The OK button closes it too.
        QTimer::singleShot(0, resultForm, [] {
            resultForm->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
        resultForm->exec();
        QVERIFY(!resultForm->isVisible());
    }

private:
    static bool IsPicture(const QString &name)
    {
        const QString suffix = QFileInfo(name).suffix().toLower();
        return suffix == QStringLiteral("png") || suffix == QStringLiteral("bmp") ||
               suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
    }
};

TESSELLOR_TEST_MAIN(TestSaveCommands)
#include "test_saveCommands.moc"
