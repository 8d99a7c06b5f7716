#include "conversion/chipSheet.h"
#include "conversion/chipSheetFile.h"
#include "conversion/conversionRun.h"
#include "recordingHost.h"
#include "settings/appSettings.h"
#include "testMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

// A chip of one colour with a mark at (x, 0), so chips of one colour but other marks differ.
QImage Chip(QRgb colour, int mark = 0)
{
    QImage chip = SolidPicture(8, 8, colour);
    chip.setPixel(mark, 0, qRgb(1, 2, 3));
    return chip;
}

// A silver sheet of the current settings with chips drawn into slots 0, 1, ...
QImage SheetOf(const std::vector<QImage> &chips)
{
    QImage sheet = SolidPicture(AppSettings.ChipWidth * AppSettings.ChipsAcross,
                                AppSettings.ChipHeight * AppSettings.ChipsDown, SilverColour);
    for (size_t k = 0; k < chips.size(); ++k) {
        const QPoint at = SlotPosition(int32_t(k));
        CopyRect(chips[k], 0, 0, sheet, at.x(), at.y(), 8, 8);
    }
    return sheet;
}

// A picture of the chips side by side, one grid row.
QImage RowOf(const std::vector<QImage> &chips)
{
    QImage picture(int(chips.size()) * 8, 8, QImage::Format_RGB32);
    for (size_t i = 0; i < chips.size(); ++i)
        CopyRect(chips[i], 0, 0, picture, int(i) * 8, 0, 8, 8);
    return picture;
}

bool ConvertKeeping(RecordingHost &host)
{
    return RunFlaggedConversion(host, true);
}

} // namespace

class TestChipSheetFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        AppSettings.ChipsAcross = 4;
        AppSettings.ChipsDown = 3;
        ResetChipSheet();
        MapArray.clear();
        ConversionRunning = false;
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void readsSheetsWrittenEarlier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("result"); // SheetLoadResult
        QTest::addColumn<QString>("message");

        const int loaded = int(SheetLoadResult::Loaded);
        const int unusable = int(SheetLoadResult::Unusable);
        const int failed = int(SheetLoadResult::Failed);
        QTest::newRow("whole sheet, PNG") << "s.png" << QSize(32, 24) << loaded << "";
        QTest::newRow("cut to its used rows, BMP") << "s.bmp" << QSize(32, 8) << loaded << "";
        QTest::newRow("JPEG") << "s.jpg" << QSize(32, 24) << unusable << "JPEG";
        QTest::newRow("too narrow") << "s.png" << QSize(24, 24) << unusable << "24 pixels wide";
        QTest::newRow("too wide") << "s.png" << QSize(40, 8) << unusable << "40 pixels wide";
        QTest::newRow("taller than the sheet")
            << "s.png" << QSize(32, 32) << unusable << "32 pixels high";
        QTest::newRow("missing") << "none.png" << QSize() << failed << "none.png";
        QTest::newRow("damaged") << "broken.png" << QSize() << failed << "broken.png";
    }

    void readsSheetsWrittenEarlier()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, result);
        QFETCH(QString, message);

        const QString path = dir->filePath(name);
        const QImage chips = RowOf({Chip(qRgb(200, 0, 0)), Chip(qRgb(0, 200, 0))});
        if (size.isValid()) {
            QImage written = SolidPicture(size.width(), size.height(), SilverColour);
            CopyRect(chips, 0, 0, written, 0, 0, chips.width(), chips.height());
            QVERIFY(written.save(path));
        } else if (name == QLatin1String("broken.png")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG\r\n\x1a\n not really");
        }

        QImage sheet;
        QString error;
        QCOMPARE(int(ReadChipSheetPicture(path, &sheet, &error)), result);
        if (result != int(SheetLoadResult::Loaded)) {
            QVERIFY2(error.contains(message), qPrintable(error));
            return;
        }
        // Laid on a whole sheet, slot for slot; what the file lacks is silver.
        QCOMPARE(sheet.size(), QSize(32, 24));
        QCOMPARE(sheet.copy(0, 0, 16, 8), chips);
        QCOMPARE(sheet.copy(0, 8, 32, 16), SolidPicture(32, 16, SilverColour));
        QCOMPARE(CountSheetChips(sheet), 2);
    }

    void countsChipsUpToTheLastNotSilver_data()
    {
        QTest::addColumn<QList<int>>("silverSlots"); // of slots 0 .. 5, these are silver
        QTest::addColumn<int>("count");
        QTest::newRow("six chips") << QList<int>{} << 6;
        QTest::newRow("a silver chip among them counts") << QList<int>{2} << 6;
        QTest::newRow("silver chips at the end do not") << QList<int>{4, 5} << 4;
        QTest::newRow("none") << QList<int>{0, 1, 2, 3, 4, 5} << 0;
    }

    void countsChipsUpToTheLastNotSilver()
    {
        QFETCH(QList<int>, silverSlots);
        QFETCH(int, count);
        std::vector<QImage> chips;
        for (int k = 0; k < 6; ++k)
            chips.push_back(silverSlots.contains(k) ? SolidPicture(8, 8, SilverColour)
                                                    : Chip(qRgb(10 * k, 0, 0), k));
        QCOMPARE(CountSheetChips(SheetOf(chips)), count);
        // A single pixel that is not silver in the very last slot makes every slot count.
        QImage sheet = SheetOf(chips);
        sheet.setPixel(31, 23, qRgb(192, 192, 193));
        QCOMPARE(CountSheetChips(sheet), 12);
    }

    void newChipsFollowTheKeptOnes()
    {
        const QImage a = Chip(qRgb(200, 0, 0)), b = Chip(qRgb(0, 200, 0)),
                     c = Chip(qRgb(0, 0, 200));
        InstallChipSheet(SheetOf({a, b}), 2);
        RecordingHost host;
        host.picture = RowOf({c, b, a, c});
        QVERIFY(ConvertKeeping(host));
        QCOMPARE(MapArray, std::vector<MapRow>({MapRow{2, 1, 0, 2}}));
        QCOMPARE(ChipCount, 3);
        QCOMPARE(ChipSheet, SheetOf({a, b, c}));
        QCOMPARE(host.panel2.first(), QString::fromUtf8("チップ数:3/12"));
    }

    // Slots from the count on start silver, as on a fresh sheet, whatever the picture held there:
    // an edge chip stored there shows silver where it does not reach, a leftover beyond the run's
    // chips is gone, and the sheet counts back to the run's chips.
    void slotsFromTheCountStartSilver_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("count below the sheet's chips") << 1;
        QTest::newRow("count 0") << 0;
        QTest::newRow("count at the end of a slot row") << 4;
    }
    void slotsFromTheCountStartSilver()
    {
        QFETCH(int, count);
        std::vector<QImage> held;
        for (int k = 0; k < 6; ++k)
            held.push_back(Chip(qRgb(30 * k + 20, 0, 0), k));
        const QImage sheet = SheetOf(held);
        InstallChipSheet(sheet, count);
        const std::vector<QImage> kept(held.begin(), held.begin() + count);
        QCOMPARE(ChipSheet, SheetOf(kept));
        QCOMPARE(ChipCount, count);

        // An edge cell 4 pixels wide: its chip is stored in slot `count`.
        const QImage edge = SolidPicture(4, 8, qRgb(0, 0, 250));
        RecordingHost host;
        host.picture = edge;
        QVERIFY(ConvertKeeping(host));
        QCOMPARE(ChipCount, count + 1);
        QImage edgeChip = SolidPicture(8, 8, SilverColour);
        CopyRect(edge, 0, 0, edgeChip, 0, 0, 4, 8);
        std::vector<QImage> after = kept;
        after.push_back(edgeChip);
        QCOMPARE(ChipSheet, SheetOf(after));
        QCOMPARE(CountSheetChips(ChipSheet), count + 1);
        // The picture handed in is left as it was.
        QCOMPARE(sheet, SheetOf(held));
    }

    void equalBaseChipsStayAndTheLowerWins()
    {
        const QImage a = Chip(qRgb(200, 0, 0)), b = Chip(qRgb(0, 200, 0));
        InstallChipSheet(SheetOf({b, a, a}), 3);
        RecordingHost host;
        host.picture = RowOf({a, b});
        QVERIFY(ConvertKeeping(host));
        QCOMPARE(MapArray, std::vector<MapRow>({MapRow{1, 0}}));
        QCOMPARE(ChipCount, 3);
        QCOMPARE(ChipSheet, SheetOf({b, a, a}));
    }

    void keptSheetFollowsAPriorRun()
    {
        // A run, then a run keeping its sheet: the second numbers only its new chips, after the
        // first's, and the index answers for chips stored in either.
        const QImage a = Chip(qRgb(200, 0, 0)), b = Chip(qRgb(0, 200, 0)),
                     c = Chip(qRgb(0, 0, 200));
        RecordingHost host;
        host.picture = RowOf({a, b, a});
        QVERIFY(Convert(host));
        host.picture = RowOf({c, c, b, a});
        QVERIFY(ConvertKeeping(host));
        QCOMPARE(MapArray, std::vector<MapRow>({MapRow{2, 2, 1, 0}}));
        QCOMPARE(ChipCount, 3);
    }

    void silverBaseChipNeedsItsCount()
    {
        // A real chip that is all silver sits in the last used slot: counted, it is matched.
        const QImage silver = SolidPicture(8, 8, SilverColour), a = Chip(qRgb(200, 0, 0));
        const QString path = dir->filePath(QStringLiteral("base.png"));
        QVERIFY(SheetOf({a, silver}).save(path));
        QString error;
        QCOMPARE(LoadChipSheet(path, -1, &error), SheetLoadResult::Loaded);
        QCOMPARE(ChipCount, 1);
        QCOMPARE(LoadChipSheet(path, 2, &error), SheetLoadResult::Loaded);
        QCOMPARE(ChipCount, 2);
        RecordingHost host;
        host.picture = RowOf({silver, a});
        QVERIFY(ConvertKeeping(host));
        QCOMPARE(MapArray, std::vector<MapRow>({MapRow{1, 0}}));

        QCOMPARE(LoadChipSheet(path, 13, &error), SheetLoadResult::Unusable);
        QVERIFY2(error.contains(QStringLiteral("12 slots")), qPrintable(error));
    }

    void overflowCountsTheKeptChips()
    {
        // Eleven of twelve slots kept: the second new chip finds the sheet full.
        std::vector<QImage> kept;
        for (int k = 0; k < 11; ++k)
            kept.push_back(Chip(qRgb(20 * k, 0, 0), k % 8));
        InstallChipSheet(SheetOf(kept), 11);
        RecordingHost host;
        host.answerYes = true;
        host.picture = RowOf({kept[3], Chip(qRgb(0, 0, 1)), Chip(qRgb(0, 0, 2))});
        QVERIFY(!ConvertKeeping(host));
        QCOMPARE(host.questionsAfterCell, std::vector<int>({2}));
        QCOMPARE(ChipCount, 12);
    }

    void refusedWhenTheSheetNoLongerFits()
    {
        InstallChipSheet(SheetOf({Chip(qRgb(200, 0, 0))}), 1);
        AppSettings.ChipsAcross = 8;
        RecordingHost host;
        host.picture = RowOf({Chip(qRgb(200, 0, 0))});
        MapArray = {MapRow{7}};
        QVERIFY(!ConvertKeeping(host));
        QCOMPARE(host.errors.size(), 1);
        QVERIFY2(host.errors.first().contains(QStringLiteral("32 x 24")),
                 qPrintable(host.errors.first()));
        // Nothing changed.
        QCOMPARE(ChipCount, 1);
        QCOMPARE(MapArray, std::vector<MapRow>({MapRow{7}}));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestChipSheetFile)
#include "test_chipSheetFile.moc"
