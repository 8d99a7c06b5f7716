// Loading a chip sheet to build on: the file, the chip count offered and chosen, and what the
// sheet replaces.
#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "conversion/chipSheet.h"
#include "testMain.h"
#include "windowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace tessellor;

class TestChipSheetLoad : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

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
};

TESSELLOR_TEST_MAIN(TestChipSheetLoad)
#include "test_chipSheetLoad.moc"
