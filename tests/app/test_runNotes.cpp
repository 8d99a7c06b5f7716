// What the window says after a run that a user may not expect: a blank colour inside stored chips,
// and once a session, that a JPEG map's chips only look alike.
#include "app/mainWindow.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"
#include "testMain.h"
#include "windowFixture.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace tessellor;

class TestRunNotes : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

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
        QSignalSpy notes(window.get(), &TMainForm::RunNotesShown);
        window->N8Click();
        QCOMPARE(ChipCount, 2); // the blank (or black) chip and the red one
        // The notes follow the run once it has returned; what they had to say is said by then.
        QTRY_COMPARE(notes.size(), 1);
        AppSettings.BlankChip = false;
        QCOMPARE(answerer.shown, warned);
        if (warned) {
            QCOMPARE(answerer.title, QStringLiteral("Tessellor"));
            QCOMPARE(answerer.icon, QMessageBox::Warning);
            QVERIFY2(answerer.text.contains(QStringLiteral("#000000")), qPrintable(answerer.text));
        }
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
            QSignalSpy notes(window.get(), &TMainForm::RunNotesShown);
            window->N8Click();
            // The hint follows the run once it has returned: it has been up when the notes end.
            if (notes.isEmpty() && !notes.wait(20000))
                return QStringLiteral("(no end of the notes)");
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
};

TESSELLOR_TEST_MAIN(TestRunNotes)
#include "test_runNotes.moc"
