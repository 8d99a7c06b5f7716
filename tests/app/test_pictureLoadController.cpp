// Loading a map picture: by the open dialog and by drops, off the user-interface thread with its
// progress, cancelled, superseded, and put in place when the load ends, or once the dialog or run
// that holds it back has ended.
#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "app/pictureLoadController.h"
#include "app/unsavedWork.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "settings/fileNames.h"
#include "testMain.h"
#include "windowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace tessellor;

namespace {

// A window as a load sees it, writing down what reaches it.
class RecordingLoadScreen : public TLoadScreen
{
public:
    QStringList Log;
    QString State = QStringLiteral("before");
    bool Running = false;

    QWidget *LoadDialogParent() override { return nullptr; }
    QString StateText() override { return State; }
    void ShowStateText(const QString &text) override { State = text; }
    void ShowLoadProgress(int permille) override
    {
        Log << QStringLiteral("progress %1").arg(permille);
    }
    void ShowRunProgress() override { Log << QStringLiteral("run progress"); }
    void ShowNotConverted() override { Log << QStringLiteral("not converted"); }
    void ShowLoadState() override { Log << QStringLiteral("state"); }
    void ShowLoadEnded() override { Log << QStringLiteral("ended"); }
    bool RunOnStack() override { return Running; }
};

} // namespace

class TestPictureLoadController : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    PictureLoadController *Controller() const
    {
        auto *controller = window->findChild<PictureLoadController *>();
        if (!controller)
            qFatal("no load controller");
        return controller;
    }
    // A load of a 30 x 20 picture by a controller of its own, finished but not yet in place:
    // something holds it back.
    void FinishHeldLoad(PictureLoadController &loads)
    {
        loads.Start({Save(Filled(30, 20, qRgb(0, 99, 0)), QStringLiteral("held.png"))});
        QVERIFY(loads.InProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!loads.Loader().Busy(), 20000);
        QVERIFY(loads.InProgress());
        QVERIFY(SourceImage.isNull());
    }

private slots:
    void init()
    {
        Init();
        SourceImage = QImage();
        MapArrayUnsaved = false;
    }
    void cleanup() { Cleanup(); }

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
        // Once the load's workers have ended, nothing of it can come any more.
        QTRY_VERIFY_WITH_TIMEOUT(!Controller()->Loader().HasWorkers(), 20000);
        QCOMPARE(SourceImage.size(), QSize(40, 30));
        QCOMPARE(MapArray.size(), size_t(4));
        QCOMPARE(Child<TImage>("Image1")->Picture.pixel(0, 0), qRgb(0, 0, 255));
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
        QTRY_VERIFY_WITH_TIMEOUT(!Controller()->Loader().HasWorkers(), 20000);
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
        QSignalSpy ended(Controller(), &PictureLoadController::Ended);
        QApplication::sendEvent(window.get(), &drop);
        QVERIFY(drop.isAccepted());
        // The names are loaded once the drop itself has been answered; the load ends after its
        // error box, if it has one.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QTRY_VERIFY(errorBox ? seen.shown : SourceImage.size() == loaded);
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

    // A modal dialog works on the picture it began with: a load that ends meanwhile goes in place
    // as soon as the dialog has closed, and not before; with dialogs over one another (a save's
    // report after its file dialog), once the last has closed.
    void commitWaitsForTheModalDialogs()
    {
        RecordingLoadScreen screen;
        PictureLoadController loads(screen);
        QDialog outer;
        outer.setModal(true);
        outer.show();
        QDialog inner(&outer);
        inner.setModal(true);
        inner.show();
        QCOMPARE(QApplication::activeModalWidget(), &inner);
        FinishHeldLoad(loads);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(screen.State, QString::fromUtf8("読込中"));
        QVERIFY(!screen.Log.contains(QStringLiteral("ended")));

        inner.hide();
        QCoreApplication::processEvents(); // the try that the inner dialog's end has posted
        QVERIFY(loads.InProgress());
        QVERIFY(SourceImage.isNull());

        QSignalSpy ended(&loads, &PictureLoadController::Ended);
        outer.hide();
        QCoreApplication::processEvents();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!loads.InProgress());
        QCOMPARE(SourceImage.size(), QSize(30, 20));
        QCOMPARE(screen.Log.mid(screen.Log.size() - 2),
                 QStringList({QStringLiteral("not converted"), QStringLiteral("ended")}));
    }

    // A run on the stack converts the picture it began with: a load that ends meanwhile goes in
    // place when the run has returned.
    void commitWaitsForTheRun()
    {
        RecordingLoadScreen screen;
        screen.Running = true;
        PictureLoadController loads(screen);
        FinishHeldLoad(loads);
        if (QTest::currentTestFailed())
            return;
        loads.RunEnded(); // a run that ends with another still on the stack
        QVERIFY(loads.InProgress());
        screen.Running = false;
        loads.RunEnded();
        QVERIFY(!loads.InProgress());
        QCOMPARE(SourceImage.size(), QSize(30, 20));
    }

    // A load cancelled while a dialog holds it back never goes in place: the state text comes
    // back at once, and the dialog's end changes nothing.
    void cancelWhileHeld()
    {
        RecordingLoadScreen screen;
        PictureLoadController loads(screen);
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        FinishHeldLoad(loads);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy ended(&loads, &PictureLoadController::Ended);
        loads.Cancel();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!loads.InProgress());
        QCOMPARE(screen.State, QStringLiteral("before"));
        dialog.hide();
        QCoreApplication::processEvents();
        QCOMPARE(ended.size(), 1);
        QVERIFY(SourceImage.isNull());
        QVERIFY(!screen.Log.contains(QStringLiteral("ended")));
    }
};

TESSELLOR_TEST_MAIN(TestPictureLoadController)
#include "test_pictureLoadController.moc"
