/*
 * Checks the Tiled export. After a generated pattern picture is converted, it writes a .tmx map,
 * .tsx tileset and .png chip sheet into a fresh temporary folder, then checks their contents and
 * the output report. Other cases check refusals and their reasons, that old files survive a write
 * that cannot finish, and, when tmxrasterizer is installed, that Tiled draws the map like the
 * picture. The export reads process-wide state (AppSettings, ChipSheet, MapArray, ChipCount,
 * GridColumns, GridRows), so each test sets the geometry before converting, and init restores
 * default settings and clears the report before every row. The device-level writers are checked
 * against the written files and against devices that refuse bytes.
 */
#include "memcheck.h"
#include "testFiles.h"
#include "testMain.h"
#include "testPictures.h"
#include "tiledRender.h"
#include "windowSaves.h"

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "failingDevice.h"
#include "output/outputReport.h"
#include "output/tiledExport.h"
#include "output/tiledJsonExport.h"
#include "settings/appSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace tessellor;

namespace {

// The attributes of every element of an XML file by element name, and the text of <data>.
struct XmlFile
{
    // Keyed by element name, so a later element with the same name replaces the attributes of an
    // earlier one.
    QHash<QString, QXmlStreamAttributes> elements;
    // Text of the last <data> element read; for a map this is the CSV of tile ids.
    QString data;
    // Empty on success; otherwise the open error or the XML parser's error.
    QString error;

    // Gives an empty string when the element or attribute is absent, so toInt() yields 0 and the
    // comparison fails instead of crashing.
    QString Attribute(const QString &element, const QString &name) const
    {
        return elements.value(element).value(name).toString();
    }
};

XmlFile ReadXml(const QString &path)
{
    XmlFile xml;
    QFile file(path);
    // On an open failure the result has no elements and carries only the reason.
    if (!file.open(QIODevice::ReadOnly)) {
        xml.error = file.errorString();
        return xml;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // Only start tags are recorded; end tags, text and the document start are skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        xml.elements.insert(reader.name().toString(), reader.attributes());
        // readElementText consumes up to </data>, so the loop resumes after the element.
        if (reader.name() == QLatin1String("data"))
            xml.data = reader.readElementText();
    }
    // A malformed file still returns what was read before the error, with the reason set.
    if (reader.hasError())
        xml.error = reader.errorString();
    return xml;
}

// Writes the process-wide settings that both conversion and export read; init restores the
// defaults, so one row never inherits the previous row's geometry.
void SetGeometry(int chipWidth, int chipHeight, int across, int down)
{
    AppSettings.ChipWidth = chipWidth;
    AppSettings.ChipHeight = chipHeight;
    AppSettings.ChipsAcross = across;
    AppSettings.ChipsDown = down;
}

// The first pixel inside picture's bounds where render differs (or is not opaque), or "".
QString FirstDifference(const QImage &picture, const QImage &render)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only the picture's area is compared. The render covers whole cells, so the part past
            // a partial edge cell is ignored.
            const QRgb want = picture.pixel(x, y);
            const QRgb got = render.pixel(x, y);
            // RGB is compared with alpha masked off, but the render must also be fully opaque. For
            // example, got 0x00FFFFFF against a white picture pixel fails on alpha alone.
            if (qAlpha(got) != 255 || (got & 0xFFFFFF) != (want & 0xFFFFFF))
                return QStringLiteral("pixel (%1, %2): picture %3, render %4")
                    .arg(x)
                    .arg(y)
                    .arg(want & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(got, 8, 16, QLatin1Char('0'));
        }
    }
    // The picture colour is printed as six hex digits and the render as eight, so its alpha shows.
    return {};
}

// picture with cell (1, 0) the mirror of cell (0, 0) and cell (2, 0) wholly of colour.
QImage WithMirrorAndBlank(QImage picture, int chipWidth, int chipHeight, QRgb colour)
{
    // Cell (0, 0) is flipped left to right. It is copied out before the loop, so the writes below
    // cannot alter the source.
    const QImage mirrored = picture.copy(0, 0, chipWidth, chipHeight).mirrored(true, false);
    for (int y = 0; y < chipHeight; ++y) {
        for (int x = 0; x < chipWidth; ++x) {
            // The picture needs at least three chips across and one chip down; the caller passes
            // 50×40 with chips at most 8 wide.
            picture.setPixel(chipWidth + x, y, mirrored.pixel(x, y));
            picture.setPixel(2 * chipWidth + x, y, colour);
        }
    }
    return picture;
}

} // namespace

// Each private slot is one test function, and each _data slot supplies its rows. The fixture owns
// the temporary folder that every export writes into.
class TestTiledExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        OutputReport.clear();
        // Reassigning destroys the previous QTemporaryDir, which removes its folder, so every row
        // starts in an empty directory. refusesWhatTiledCannotShow relies on that when it checks
        // that nothing was written.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    void writesMapTilesetAndSheet_data();
    void writesMapTilesetAndSheet();
    void refusesWhatTiledCannotShow_data();
    void refusesWhatTiledCannotShow();
    void keepsOldFilesWhenOneCannotBeWritten();
    void rendersInTiledLikeThePicture_data();
    void rendersInTiledLikeThePicture();
    void buffersHoldTheFileBytes_data();
    void buffersHoldTheFileBytes();
    void failingDevice_data();
    void failingDevice();

private:
    std::unique_ptr<QTemporaryDir> folder; // a fresh one for every test row
    QDir dir() const { return QDir(folder->path()); }
};

void TestTiledExport::writesMapTilesetAndSheet_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("chipSize");
    QTest::addColumn<QSize>("sheetSlots");
    QTest::addColumn<QString>("layerName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expectedLayer");

    // 45 % 8 = 5 and 30 % 8 = 6, so there are partial cells at both the right and bottom edges.
    QTest::newRow("default chips, edge cells, named layer")
        << QSize(45, 30) << QSize(8, 8) << QSize(32, 64) << "castle"
        << "castle.tmx"
        << "castle";
    // With no layer name the layer takes the file's stem. The upper-case extension and the spaced
    // non-ASCII name must still be accepted.
    QTest::newRow("tall chips on several sheet rows, layer after the file")
        << QSize(50, 40) << QSize(5, 7) << QSize(3, 20) << QString() << "マップ one.TMX"
        << "マップ one";
    // A 1×1 picture makes a single partial cell.
    QTest::newRow("one edge cell") << QSize(1, 1) << QSize(8, 8) << QSize(32, 64) << "dot"
                                   << "dot.tmx"
                                   << "dot";
}

void TestTiledExport::writesMapTilesetAndSheet()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, chipSize);
    QFETCH(QSize, sheetSlots);
    QFETCH(QString, layerName);
    QFETCH(QString, fileName);
    QFETCH(QString, expectedLayer);

    SetGeometry(chipSize.width(), chipSize.height(), sheetSlots.width(), sheetSlots.height());
    QVERIFY(ConvertPicture(PatternPicture(pictureSize.width(), pictureSize.height(),
                                          chipSize.width(), chipSize.height(), 9)));
    // The grid size is read right after conversion, for the map checks below.
    const int columns = GridColumns, rows = GridRows;
    // As a new picture takes the screen's resolution in the window.
    ChipSheet.setDotsPerMeterX(3937);
    ChipSheet.setDotsPerMeterY(3937);

    // chopped(4) drops the four-character extension: "マップ one.TMX" gives "マップ one", so the sheet
    // is "マップ one.png" and the tileset "マップ one.tsx".
    const QString stem = dir().filePath(fileName.chopped(4));
    const QString tmxPath = dir().filePath(fileName);
    QString error;
    QVERIFY2(ExportTiledMap(tmxPath, layerName, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    // The sheet: whole slot rows down to the last used one, pixel for pixel.
    const QString pngPath = stem + ".png";
    const QImage png(pngPath, "png");
    QVERIFY(!png.isNull());
    // The sheet keeps its full width but only the slot rows that hold chips.
    QCOMPARE(png.size(), QSize(ChipSheet.width(), UsedRowsFor(ChipCount) * chipSize.height()));
    // The loaded PNG is converted to RGB32 before comparing, so only pixel values count, not the
    // format QImage picked when loading.
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32),
             ChipSheet.copy(QRect(QPoint(), png.size())));
    // 96 dpi, as every picture the program writes: the same bytes on every machine.
    QCOMPARE(png.dotsPerMeterX(), 3780);
    QCOMPARE(png.dotsPerMeterY(), 3780);
    // The writer changes nothing it is given.
    QCOMPARE(ChipSheet.dotsPerMeterX(), 3937);

    const XmlFile tsx = ReadXml(stem + ".tsx");
    QVERIFY2(tsx.error.isEmpty(), qPrintable(tsx.error));
    QCOMPARE(tsx.Attribute("tileset", "tilewidth").toInt(), chipSize.width());
    QCOMPARE(tsx.Attribute("tileset", "tileheight").toInt(), chipSize.height());
    QCOMPARE(tsx.Attribute("tileset", "columns").toInt(), sheetSlots.width());
    QCOMPARE(tsx.Attribute("tileset", "tilecount").toInt(), ChipCount);
    // The tileset names the sheet by file name alone, without the folder path.
    QCOMPARE(tsx.Attribute("image", "source"), QFileInfo(pngPath).fileName());
    QCOMPARE(tsx.Attribute("image", "width").toInt(), png.width());
    QCOMPARE(tsx.Attribute("image", "height").toInt(), png.height());

    const XmlFile tmx = ReadXml(tmxPath);
    QVERIFY2(tmx.error.isEmpty(), qPrintable(tmx.error));
    QCOMPARE(tmx.Attribute("map", "orientation"), QStringLiteral("orthogonal"));
    QCOMPARE(tmx.Attribute("map", "width").toInt(), columns);
    QCOMPARE(tmx.Attribute("map", "height").toInt(), rows);
    QCOMPARE(tmx.Attribute("map", "tilewidth").toInt(), chipSize.width());
    QCOMPARE(tmx.Attribute("map", "tileheight").toInt(), chipSize.height());
    // firstgid 1 is why each CSV id below is the map index plus one: index 0 is written as 1,
    // leaving 0 for an empty cell.
    QCOMPARE(tmx.Attribute("tileset", "firstgid"), QStringLiteral("1"));
    QCOMPARE(tmx.Attribute("tileset", "source"), QFileInfo(stem + ".tsx").fileName());
    QCOMPARE(tmx.Attribute("layer", "name"), expectedLayer);
    QCOMPARE(tmx.Attribute("layer", "width").toInt(), columns);
    QCOMPARE(tmx.Attribute("layer", "height").toInt(), rows);
    QCOMPARE(tmx.Attribute("data", "encoding"), QStringLiteral("csv"));

    // Rows are separated by newlines. Every row but the last ends with a comma, which is chopped
    // before splitting, e.g. "1,2,3," then "4,5,6".
    const QStringList lines = tmx.data.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), rows);
    for (int r = 0; r < rows; ++r) {
        QString line = lines[r].trimmed();
        if (r + 1 < rows) {
            QVERIFY2(line.endsWith(QLatin1Char(',')), qPrintable(line));
            line.chop(1);
        }
        const QStringList ids = line.split(QLatin1Char(','));
        QCOMPARE(ids.size(), columns);
        for (int c = 0; c < columns; ++c)
            QCOMPARE(ids[c].toUInt(), MapArray[size_t(r)][size_t(c)] + 1);
    }

    // The report must hold exactly these lines in this order: heading, map, tileset and sheet
    // paths, grid size, chip size, then a "\n" entry closing the block.
    const QStringList report = {
        QStringLiteral("Tiledマップ出力結果"),
        QStringLiteral("ファイル名：\"%1\"").arg(tmxPath),
        QStringLiteral("ファイル名：\"%1\"").arg(stem + ".tsx"),
        QStringLiteral("ファイル名：\"%1\"").arg(pngPath),
        QStringLiteral("出力サイズ：%1×%2").arg(columns).arg(rows),
        QStringLiteral("チップサイズ：%1×%2").arg(chipSize.width()).arg(chipSize.height()),
        QStringLiteral("\n"),
    };
    QCOMPARE(OutputReport, report);
}

// Each value names one way the state is spoiled after a good conversion, so that the export must
// refuse.
enum class Refusal {
    NothingConverted,
    BiggerPicture,
    ShortRow,
    StaleIndex,
    PastFullSheet,
    ChipSizeChanged,
    NotTmxName,
};

void TestTiledExport::refusesWhatTiledCannotShow_data()
{
    QTest::addColumn<Refusal>("spoil");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason");

    QTest::newRow("nothing converted") << Refusal::NothingConverted << "m.tmx"
                                       << "nothing has been";
    QTest::newRow("bigger picture loaded since") << Refusal::BiggerPicture << "m.tmx"
                                                 << "lacks cell";
    // Row 1 is cut to two cells, so x = 2 is its first missing cell.
    QTest::newRow("short map row") << Refusal::ShortRow << "m.tmx"
                                   << "lacks cell (2, 1)";
    QTest::newRow("index beyond the chips") << Refusal::StaleIndex << "m.tmx"
                                            << "holds chip";
    // A 2×1 sheet has room for only 2 chips.
    QTest::newRow("run went on past a full sheet") << Refusal::PastFullSheet << "m.tmx"
                                                   << "holds only 2";
    QTest::newRow("chip size changed since") << Refusal::ChipSizeChanged << "m.tmx"
                                             << "changed";
    QTest::newRow("a picture's name") << Refusal::NotTmxName << "m.png"
                                      << "must end in .tmx";
    QTest::newRow("no extension") << Refusal::NotTmxName << "m"
                                  << "must end in .tmx";
}

void TestTiledExport::refusesWhatTiledCannotShow()
{
    QFETCH(Refusal, spoil);
    QFETCH(QString, fileName);
    QFETCH(QString, reason);

    // With overflow checking off, conversion goes on past the 2-slot sheet, so ChipCount exceeds
    // the sheet's room.
    if (spoil == Refusal::PastFullSheet) {
        SetGeometry(8, 8, 2, 1);
        AppSettings.CheckChipOverflow = false;
    }
    // 40×24 with 8×8 chips gives a 5×3 map, so MapArray[2][4] is its last cell and row 1 normally
    // has 5 cells.
    QVERIFY(ConvertPicture(PatternPicture(40, 24, 8, 8, 9)));
    switch (spoil) {
    case Refusal::NothingConverted:
        ResetChipSheet();
        MapArray.clear();
        break;
    case Refusal::BiggerPicture:
        // 48 pixels is 6 columns, one more than the map built from the 40-wide picture.
        SourceImage = PatternPicture(48, 24, 8, 8, 9);
        break;
    case Refusal::ShortRow:
        MapArray[1].resize(2);
        break;
    case Refusal::StaleIndex:
        // Chip indices run from 0 to ChipCount − 1, so ChipCount is one past the last chip.
        MapArray[2][4] = uint32_t(ChipCount);
        break;
    case Refusal::PastFullSheet:
        QVERIFY(ChipCount > 2);
        break;
    case Refusal::ChipSizeChanged:
        // The map and sheet were built for 8-pixel chips.
        AppSettings.ChipWidth = 4;
        break;
    case Refusal::NotTmxName:
        break;
    }
    // Seeded so the test can tell that a refused export adds nothing to the report.
    OutputReport = QStringList{QStringLiteral("earlier block")};

    QString error;
    QVERIFY(!ExportTiledMap(dir().filePath(fileName), QStringLiteral("layer"), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The reason names the target by its absolute path.
    QVERIFY2(error.contains(QFileInfo(dir().filePath(fileName)).absoluteFilePath()),
             qPrintable(error));
    QCOMPARE(OutputReport, QStringList{QStringLiteral("earlier block")});
    // Nothing may be left behind: no map, tileset or sheet.
    QCOMPARE(dir().entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void TestTiledExport::keepsOldFilesWhenOneCannotBeWritten()
{
    // 24×16 with 8×8 chips.
    QVERIFY(ConvertPicture(PatternPicture(24, 16, 8, 8, 4)));
    const QString tmxPath = dir().filePath("kept.tmx");
    {
        QFile old(tmxPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old map");
    }
    // A folder where the sheet should go cannot be replaced by a file.
    QVERIFY(dir().mkdir("kept.png"));

    QString error;
    // The overload without a layer name is used. The failure must be blamed on the sheet's path.
    QVERIFY(!ExportTiledMap(tmxPath, &error));
    QVERIFY2(error.contains(QStringLiteral("kept.png")), qPrintable(error));
    // init cleared the report, and the failed export must add nothing to it.
    QVERIFY(OutputReport.isEmpty());
    QFile old(tmxPath);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The existing map keeps its old bytes, and no tileset appears.
    QCOMPARE(old.readAll(), QByteArray("old map"));
    QVERIFY(!QFile::exists(dir().filePath("kept.tsx")));
}

void TestTiledExport::rendersInTiledLikeThePicture_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("chipSize");
    QTest::addColumn<int>("chipsAcross");
    QTest::addColumn<QString>("fileName");

    // 45 % 8 = 5 and 30 % 8 = 6, so both directions have edge cells.
    QTest::newRow("default chips, edge column and row")
        << QSize(45, 30) << QSize(8, 8) << 32 << "edges.tmx";
    // 52 % 5 = 2 and 33 % 7 = 5, on a sheet only three chips wide.
    QTest::newRow("odd chips on a narrow sheet, spaced non-ASCII name")
        << QSize(52, 33) << QSize(5, 7) << 3 << "地図 map.tmx";
}

void TestTiledExport::rendersInTiledLikeThePicture()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, chipSize);
    QFETCH(int, chipsAcross);
    QFETCH(QString, fileName);

    // Empty when the tool cannot be found; the test is then skipped rather than failed.
    const QString rasterizer = TmxRasterizer();
    if (rasterizer.isEmpty())
        QSKIP("tmxrasterizer (Debian package \"tiled\") is not installed; the check with the real "
              "Tiled needs it.");

    SetGeometry(chipSize.width(), chipSize.height(), chipsAcross, 40);
    const QImage picture = PatternPicture(pictureSize.width(), pictureSize.height(),
                                          chipSize.width(), chipSize.height(), 11);
    QVERIFY(ConvertPicture(picture));
    // Guards that the row still exercises partial cells.
    QVERIFY2(SourceImage.width() % chipSize.width() != 0, "the case needs edge cells");
    const QString tmxPath = dir().filePath(fileName);
    QString error;
    QVERIFY2(ExportTiledMap(tmxPath, &error), qPrintable(error));
    if (UnderMemcheck())
        QSKIP("Tiled's rendering only waits under valgrind; the export above is checked.");

    const QString renderPath = dir().filePath(QStringLiteral("render.png"));
    QString renderError;
    const QImage render = RenderTiledMap(rasterizer, tmxPath, renderPath, &renderError);
    QVERIFY2(!render.isNull(), qPrintable(renderError));
    // Tiled draws whole cells, so the render can be larger than the picture; FirstDifference
    // checks only the picture's area.
    QCOMPARE(render.size(), QSize(GridColumns * chipSize.width(), GridRows * chipSize.height()));
    const QString difference = FirstDifference(picture, render);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestTiledExport::buffersHoldTheFileBytes_data()
{
    QTest::addColumn<QSize>("chipSize");
    QTest::addColumn<QSize>("sheetSlots");
    QTest::addColumn<int>("flips");
    QTest::addColumn<bool>("blank");

    // Flip modes are stored as int and cast back to TFlipMode in the test.
    QTest::newRow("default chips") << QSize(8, 8) << QSize(32, 64) << int(FlipNone) << false;
    QTest::newRow("tall chips, three across, mirrored")
        << QSize(5, 7) << QSize(3, 20) << int(FlipMirror) << false;
    QTest::newRow("turned, with the blank chip")
        << QSize(6, 6) << QSize(4, 30) << int(FlipAll) << true;
}

// The device forms give the bytes of the three files, by the map, sheet and settings they are
// given even when the process-wide ones have changed since.
void TestTiledExport::buffersHoldTheFileBytes()
{
    QFETCH(QSize, chipSize);
    QFETCH(QSize, sheetSlots);
    QFETCH(int, flips);
    QFETCH(bool, blank);

    SetGeometry(chipSize.width(), chipSize.height(), sheetSlots.width(), sheetSlots.height());
    AppSettings.FlipMode = TFlipMode(flips);
    AppSettings.BlankChip = blank;
    // The alpha bits make the blank cell opaque, so it matches the blank colour exactly.
    QVERIFY(ConvertPicture(WithMirrorAndBlank(
        PatternPicture(50, 40, chipSize.width(), chipSize.height(), 9), chipSize.width(),
        chipSize.height(), 0xFF000000u | AppSettings.BlankColour)));
    const QString tmxPath = dir().filePath(QStringLiteral("town.tmx"));
    QString error;
    QVERIFY2(ExportTiledMap(tmxPath, QStringLiteral("town layer"), &error), qPrintable(error));
    // The row shows what it names: flags in the map, or tile 0 for the blank cell.
    const QByteArray written = ReadAll(tmxPath);
    // A 0 id shows up as "\n0," at the start of a row or ",0," inside one.
    QCOMPARE(written.contains("\n0,") || written.contains(",0,"), blank);

    // Snapshots of the process-wide state, taken right after the export, are handed to the device
    // writers explicitly.
    const TAppSettings given = AppSettings;
    QImage picture = ChipSheet;
    const std::vector<MapRow> cells = MapArray;
    const std::vector<MapAttrRow> attr = MapAttr;
    const TMapToWrite map{cells, attr, GridColumns, GridRows, MapFlipMode, MapBlankChip};
    const TSheetToWrite sheet{picture, ChipCount, SheetCapacity};
    // The globals are then wiped or changed, with ChipWidth 16 matching no row, so a writer that
    // still read them would produce different bytes.
    SetDefaultSettings();
    AppSettings.ChipWidth = 16;
    ChipSheet = QImage();
    ChipCount = 0;
    SheetCapacity = 0;
    MapArray.clear();
    MapAttr.clear();
    MapFlipMode = FlipNone;
    MapBlankChip = false;

    // Each buffer must be open for writing before a writer gets it.
    QBuffer png, tsx, tmx;
    for (QBuffer *buffer : {&png, &tsx, &tmx})
        QVERIFY(buffer->open(QIODevice::WriteOnly));
    QString reason;
    QVERIFY2(WriteTiledSheet(png, sheet, given, &reason), qPrintable(reason));
    QCOMPARE(png.data(), ReadAll(dir().filePath(QStringLiteral("town.png"))));
    // The tileset's image size is taken from decoding the sheet bytes just written.
    const QSize imageSize = QImage::fromData(png.data()).size();
    QVERIFY2(WriteTiledTileset(tsx, QStringLiteral("town"), QStringLiteral("town.png"), imageSize,
                               sheet, given, &reason),
             qPrintable(reason));
    QCOMPARE(tsx.data(), ReadAll(dir().filePath(QStringLiteral("town.tsx"))));
    QVERIFY2(WriteTiledMap(tmx, QStringLiteral("town.tsx"), QStringLiteral("town layer"), map,
                           sheet, given, &reason),
             qPrintable(reason));
    // The map bytes must equal the file ExportTiledMap wrote before the globals changed.
    QCOMPARE(tmx.data(), written);
}

void TestTiledExport::failingDevice_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("device");

    // A number is passed to TFailingDevice's constructor; "read-only" instead uses a QBuffer
    // opened ReadOnly.
    QTest::newRow("map, full after 40 bytes") << QStringLiteral("tmx") << QStringLiteral("40");
    QTest::newRow("map, buffer opened read-only")
        << QStringLiteral("tmx") << QStringLiteral("read-only");
    QTest::newRow("tileset, full from the start") << QStringLiteral("tsx") << QStringLiteral("0");
    QTest::newRow("sheet, full after 100 bytes") << QStringLiteral("png") << QStringLiteral("100");
    QTest::newRow("JSON map, full after 60 bytes") << QStringLiteral("tmj") << QStringLiteral("60");
    QTest::newRow("JSON tileset, buffer opened read-only")
        << QStringLiteral("tsj") << QStringLiteral("read-only");
}

// A device that refuses the bytes is a failure with a reason, never a success.
void TestTiledExport::failingDevice()
{
    QFETCH(QString, file);
    QFETCH(QString, device);

    QVERIFY(ConvertPicture(PatternPicture(45, 30, 8, 8, 9)));
    QByteArray store;
    QBuffer buffer(&store);
    std::unique_ptr<QIODevice> failing;
    if (device == QLatin1String("read-only"))
        QVERIFY(buffer.open(QIODevice::ReadOnly));
    else
        failing = std::make_unique<TFailingDevice>(device.toInt());
    // out is the failing device when one was made, otherwise the read-only buffer.
    QIODevice &out = failing ? *failing : buffer;

    QString reason;
    bool written = true;
    // Each writer gets the current map, sheet and settings, so a failure can only come from the
    // device.
    if (file == QLatin1String("tmx"))
        written = WriteTiledMap(out, QStringLiteral("a.tsx"), QStringLiteral("a"), CurrentMap(),
                                CurrentSheet(), AppSettings, &reason);
    else if (file == QLatin1String("tmj"))
        written = WriteTiledJsonMap(
            out, {QString(), QStringLiteral("a"), QStringLiteral("a.png"), QSize(256, 8)},
            QStringLiteral("a"), CurrentMap(), CurrentSheet(), AppSettings, &reason);
    else if (file == QLatin1String("tsj"))
        written = WriteTiledJsonTileset(out, QStringLiteral("a"), QStringLiteral("a.png"),
                                        QSize(256, 8), CurrentSheet(), AppSettings, &reason);
    else if (file == QLatin1String("tsx"))
        written = WriteTiledTileset(out, QStringLiteral("a"), QStringLiteral("a.png"),
                                    QSize(256, 8), CurrentSheet(), AppSettings, &reason);
    else
        written = WriteTiledSheet(out, CurrentSheet(), AppSettings, &reason);
    QVERIFY(!written);
    QVERIFY(!reason.isEmpty());
    // For read-only rows nothing must reach the store. For failing-device rows the buffer is never
    // opened, so the store stays empty either way.
    QVERIFY(store.isEmpty());
}

TESSELLOR_TEST_GUILESS_MAIN(TestTiledExport)
#include "test_tiledExport.moc"
