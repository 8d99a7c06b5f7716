// The rules of unsaved work, through the window's commands: quitting, loading a picture and
// loading a chip sheet ask before they drop results no save has written, and a plain start asks
// whether to keep a sheet the user loaded or built on.
#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "app/unsavedWork.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"
#include "testMain.h"
#include "windowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tessellor;

class TestUnsavedWork : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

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
        // Nothing converted yet: quitting asks nothing. A question would have been asked, and
        // answered, within the call.
        {
            BoxAnswerer seen(QMessageBox::No);
            QVERIFY(window->FormCloseQuery());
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
};

TESSELLOR_TEST_MAIN(TestUnsavedWork)
#include "test_unsavedWork.moc"
