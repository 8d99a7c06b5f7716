// Maps that engines read: the chip sheet laid out with a margin, spacing and extruded edges, read
// back as a base sheet and by --verify, and Tiled JSON maps, all held against Tiled's own programs.

#include "memcheck.h"
#include "referenceScan.h"
#include "testFiles.h"
#include "testMain.h"
#include "testPictures.h"
#include "tiledRender.h"
#include "windowSaves.h"

#include "conversion/chipSheet.h"
#include "conversion/chipSheetFile.h"
#include "output/outputReport.h"
#include "output/tiledJsonExport.h"
#include "settings/appSettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tessellor;

namespace {

// A layout as the options give it: --margin, --spacing, --extrude.
struct Layout
{
    int Margin = 0;
    int Spacing = 0;
    int Extrusion = 0;
};

void SetLayout(const Layout &layout)
{
    AppSettings.SheetMargin = layout.Margin;
    AppSettings.SheetSpacing = layout.Spacing;
    AppSettings.SheetExtrusion = layout.Extrusion;
}

// The colour the written sheet must have at (x, y), by the rule as the README states it: slot k's
// chip stands margin + extrusion from the edges and spacing + 2 extrusion from the next; around it
// its edge pixels are repeated extrusion times; everything else is silver. sheet is the sheet as
// the conversion keeps it, chips side by side.
QRgb ExpectedLaidOutPixel(const QImage &sheet, int x, int y, const Layout &layout)
{
    const int w = AppSettings.ChipWidth, h = AppSettings.ChipHeight;
    const int e = layout.Extrusion;
    const int margin = layout.Margin + e, step = layout.Spacing + 2 * e;
    // The slot whose chip, widened by the extrusion, covers the pixel, if any.
    const int column = (x - margin + e) / (w + step);
    const int row = (y - margin + e) / (h + step);
    if (x - margin + e < 0 || y - margin + e < 0 || column >= AppSettings.ChipsAcross ||
        row >= AppSettings.ChipsDown)
        return SilverColour;
    const int inX = x - (margin + column * (w + step));
    const int inY = y - (margin + row * (h + step));
    if (inX < -e || inX >= w + e || inY < -e || inY >= h + e)
        return SilverColour;
    return sheet.pixel(column * w + std::clamp(inX, 0, w - 1), row * h + std::clamp(inY, 0, h - 1));
}

// The first pixel inside picture's bounds where render differs, or "". A pixel that Tiled left
// transparent (an empty tile) reads as blank, the blank chip's colour, when the map has one.
QString FirstDifference(const QImage &picture, const QImage &render, std::optional<QRgb> blank)
{
    if (render.width() < picture.width() || render.height() < picture.height())
        return QStringLiteral("the render is %1 x %2").arg(render.width()).arg(render.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
            QRgb got = render.pixel(x, y);
            if (qAlpha(got) == 0 && blank)
                got = *blank | 0xFF000000u;
            if (qAlpha(got) != 255 || (got & 0xFFFFFF) != want)
                return QStringLiteral("pixel (%1, %2): picture %3, render %4")
                    .arg(x)
                    .arg(y)
                    .arg(want, 6, 16, QLatin1Char('0'))
                    .arg(got, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

QJsonObject ReadJson(const QString &path)
{
    return QJsonDocument::fromJson(ReadAll(path)).object();
}

// A Tiled file as a JSON value, without the fields that name the version of Tiled that wrote it.
QJsonObject WithoutVersions(QJsonObject object)
{
    object.remove(QStringLiteral("version"));
    object.remove(QStringLiteral("tiledversion"));
    return object;
}

enum class MapKind {
    Mirrored, // 8 x 8 chips mirrored, blank cells and edge cells, five slots to a sheet row
    Odd,      // 5 x 7 chips, three to a sheet row, edge cells
    Turned,   // 6 x 6 chips turned, four to a sheet row
};

// Converts the map of that kind, with the settings it needs; the picture converted.
QImage ConvertMap(MapKind kind)
{
    QRandomGenerator random(int(kind) + 5);
    QImage picture;
    switch (kind) {
    case MapKind::Mirrored:
        AppSettings.ChipsAcross = 5;
        AppSettings.FlipMode = FlipMirror;
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x0AC81E;
        picture = FlippedMap(random, 9, 6, 8, 8, FlipMirror, qRgb(10, 200, 30));
        break;
    case MapKind::Odd:
        AppSettings.ChipWidth = 5;
        AppSettings.ChipHeight = 7;
        AppSettings.ChipsAcross = 3;
        AppSettings.ChipsDown = 20;
        picture = PatternPicture(52, 33, 5, 7, 11);
        break;
    case MapKind::Turned:
        AppSettings.ChipWidth = 6;
        AppSettings.ChipHeight = 6;
        AppSettings.ChipsAcross = 4;
        AppSettings.FlipMode = FlipAll;
        picture = FlippedMap(random, 7, 5, 6, 6, FlipAll, qRgb(10, 200, 30));
        break;
    }
    return ConvertPicture(picture) ? picture : QImage();
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(MapKind)

class TestEngineMaps : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        OutputReport.clear();
        SourceFileName.clear();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    void laidOutSheet_data();
    void laidOutSheet();
    void laidOutSheetReadsBack_data();
    void laidOutSheetReadsBack();
    void verifyReadsTheLaidOutSheet();
    void tiledShowsEveryLayoutAndForm_data();
    void tiledShowsEveryLayoutAndForm();

private:
    std::unique_ptr<QTemporaryDir> folder; // a fresh one for every test row
    QString path(const QString &name) const { return folder->filePath(name); }
};

void TestEngineMaps::laidOutSheet_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("minimumSize");
    QTest::addColumn<QSize>("writtenSize");

    // 8 x 8 chips, 4 slots across and 3 down, 6 chips: two rows used.
    QTest::newRow("none: the sheet as it is") << Layout{} << false << QSize(32, 24);
    QTest::newRow("margin") << Layout{3, 0, 0} << false << QSize(38, 30);
    QTest::newRow("spacing, cut to the used rows") << Layout{0, 2, 0} << true << QSize(38, 18);
    QTest::newRow("extrusion alone") << Layout{0, 0, 1} << false << QSize(40, 30);
    QTest::newRow("all three, cut") << Layout{2, 1, 3} << true << QSize(63, 33);
}

// The written sheet: its size, and every pixel by the rule (each gap pixel next to a chip equals
// that chip's nearest edge pixel, the rest of the margin and gaps silver); the report gives the
// written size.
void TestEngineMaps::laidOutSheet()
{
    QFETCH(Layout, layout);
    QFETCH(bool, minimumSize);
    QFETCH(QSize, writtenSize);

    AppSettings.ChipsAcross = 4;
    AppSettings.ChipsDown = 3;
    AppSettings.MinimumSizeOutput = minimumSize;
    QVERIFY(ConvertPicture(PatternPicture(48, 8, 8, 8, 6)));
    QCOMPARE(ChipCount, 6);
    SetLayout(layout);
    const QString sheetPath = path(QStringLiteral("chips.png"));
    QString error;
    QVERIFY2(ExportChipSheet(sheetPath, &error), qPrintable(error));

    const QImage written = QImage(sheetPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written.size(), writtenSize);
    for (int y = 0; y < written.height(); ++y) {
        for (int x = 0; x < written.width(); ++x) {
            const QRgb want = ExpectedLaidOutPixel(ChipSheet, x, y, layout);
            if (written.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(written.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(want, 8, 16, QLatin1Char('0'))));
        }
    }
    QVERIFY2(
        OutputReport.contains(
            QStringLiteral("出力サイズ：%1×%2").arg(writtenSize.width()).arg(writtenSize.height())),
        qPrintable(OutputReport.join(QLatin1Char('|'))));
}

void TestEngineMaps::laidOutSheetReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("minimumSize");
    QTest::addColumn<Layout>("readWith");
    QTest::addColumn<QString>("refusal"); // empty: read back

    QTest::newRow("PNG, all three") << "s.png" << Layout{2, 1, 3} << false << Layout{2, 1, 3} << "";
    QTest::newRow("BMP cut to its used rows, spacing")
        << "s.bmp" << Layout{0, 4, 0} << true << Layout{0, 4, 0} << "";
    QTest::newRow("extruded, read as plain")
        << "s.png" << Layout{0, 0, 1} << false << Layout{} << "pixels wide";
    QTest::newRow("plain, read with a margin")
        << "s.png" << Layout{} << false << Layout{1, 0, 0} << "margin of 1";
    // The same width on a sheet of two slots across, but no whole number of slot rows.
    QTest::newRow("margin, read as spacing of the same width")
        << "s.png" << Layout{1, 0, 0} << false << Layout{0, 2, 0} << "pixels high";
}

// A sheet written with a layout is a base sheet again under the same layout: the same chips in
// the same slots; under another it is refused, naming the layout.
void TestEngineMaps::laidOutSheetReadsBack()
{
    QFETCH(QString, name);
    QFETCH(Layout, layout);
    QFETCH(bool, minimumSize);
    QFETCH(Layout, readWith);
    QFETCH(QString, refusal);

    AppSettings.ChipsAcross = 2;
    AppSettings.ChipsDown = 4;
    AppSettings.MinimumSizeOutput = minimumSize;
    QVERIFY(ConvertPicture(PatternPicture(24, 8, 8, 8, 3)));
    SetLayout(layout);
    QString error;
    QVERIFY2(ExportChipSheet(path(name), &error), qPrintable(error));
    const QImage converted = ChipSheet;
    const int32_t chips = ChipCount;

    SetLayout(readWith);
    ResetChipSheet();
    const SheetLoadResult result = LoadChipSheet(path(name), -1, &error);
    if (!refusal.isEmpty()) {
        QCOMPARE(int(result), int(SheetLoadResult::Unusable));
        QVERIFY2(error.contains(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(int(result), int(SheetLoadResult::Loaded));
    QCOMPARE(ChipCount, chips);
    QCOMPARE(ChipSheet, converted);
}

// --verify reads the chips where the layout put them: the files rebuild the picture, a chip
// pixel changed on the written sheet is the difference at the first cell of that chip, and a
// sheet of another layout is no sheet of these chips.
void TestEngineMaps::verifyReadsTheLaidOutSheet()
{
    AppSettings.ChipsAcross = 4;
    AppSettings.FlipMode = FlipMirror;
    QRandomGenerator random(3);
    QVERIFY(ConvertPicture(FlippedMap(random, 6, 5, 8, 8, FlipMirror, qRgb(0, 0, 0))));
    const Layout layout{1, 3, 2};
    SetLayout(layout);
    const QString sheetPath = path(QStringLiteral("chips.png"));
    const QString mapPath = path(QStringLiteral("chips.bin"));
    QString error;
    QVERIFY2(SaveAllData(sheetPath, &error), qPrintable(error));
    TRebuildResult result = VerifySavedFiles(sheetPath, mapPath);
    QVERIFY2(result.Ok(), qPrintable(result.Message));

    // Pixel (2, 1) of chip 1, which cell (c, r) shows first.
    int32_t firstColumn = -1, firstRow = -1;
    for (int32_t r = 0; r < GridRows && firstRow < 0; ++r) {
        for (int32_t c = 0; c < GridColumns && firstRow < 0; ++c) {
            if (MapArray[size_t(r)][size_t(c)] == 1) {
                firstColumn = c;
                firstRow = r;
            }
        }
    }
    QVERIFY(firstRow >= 0);
    QImage sheet(sheetPath);
    const int e = layout.Extrusion;
    const int x = layout.Margin + e + 8 + layout.Spacing + 2 * e + 2, y = layout.Margin + e + 1;
    sheet.setPixel(x, y, sheet.pixel(x, y) ^ 0x010101u);
    QVERIFY(sheet.save(sheetPath));
    result = VerifySavedFiles(sheetPath, mapPath);
    QCOMPARE(int(result.Result), int(TRebuildResult::Differs));
    QCOMPARE(result.ChipIndex, 1u);
    QCOMPARE(result.Column, firstColumn);
    QCOMPARE(result.Row, firstRow);

    SetLayout(Layout{1, 3, 1});
    result = VerifySavedFiles(sheetPath, mapPath);
    QCOMPARE(int(result.Result), int(TRebuildResult::Failed));
    QVERIFY2(result.Message.contains(QStringLiteral("pixels wide")), qPrintable(result.Message));
}

void TestEngineMaps::tiledShowsEveryLayoutAndForm_data()
{
    QTest::addColumn<MapKind>("kind");
    QTest::addColumn<Layout>("layout");

    const std::pair<const char *, MapKind> maps[] = {
        {"mirrored 8x8 chips, blank and edge cells", MapKind::Mirrored},
        {"odd 5x7 chips, three to a sheet row", MapKind::Odd},
        {"turned 6x6 chips", MapKind::Turned},
    };
    const std::pair<const char *, Layout> layouts[] = {
        {"as it is", Layout{}},
        {"margin 3, spacing 1", Layout{3, 1, 0}},
        {"margin 1, spacing 2, extruded 2", Layout{1, 2, 2}},
    };
    for (const auto &[mapName, kind] : maps) {
        for (const auto &[layoutName, layout] : layouts)
            QTest::addRow("%s, %s", mapName, layoutName) << kind << layout;
    }
}

// Every map, written in every layout as a TMX map, a JSON map with its tileset embedded and one
// with the tileset beside it, is the picture in Tiled's own renderer; the JSON map is the one
// Tiled writes for the TMX map, and the .tsj the tileset Tiled writes for the .tsx.
void TestEngineMaps::tiledShowsEveryLayoutAndForm()
{
    QFETCH(MapKind, kind);
    QFETCH(Layout, layout);

    const QImage picture = ConvertMap(kind);
    QVERIFY(!picture.isNull());
    SetLayout(layout);
    // A layer name that JSON must escape.
    const QString layerName = QStringLiteral("town \"east\" \\ 町");
    const QString forms[] = {QStringLiteral("tmx/map.tmx"), QStringLiteral("embedded/map.tmj"),
                             QStringLiteral("external/map.tmj")};
    for (const QString &form : forms) {
        QVERIFY(QDir(folder->path()).mkpath(QFileInfo(form).path()));
        AppSettings.TiledTileset = form.startsWith(QLatin1String("external"))
                                       ? TiledTilesetExternal
                                       : TiledTilesetEmbedded;
        QString error;
        QVERIFY2(SaveCurrent(TiledMapForm, path(form), &error, &layerName), qPrintable(error));
    }
    QCOMPARE(QDir(path("embedded")).entryList(QDir::Files), QStringList({"map.png", "map.tmj"}));
    QCOMPARE(QDir(path("external")).entryList(QDir::Files),
             QStringList({"map.png", "map.tmj", "map.tsj"}));
    // One sheet for every form.
    QCOMPARE(ReadAll(path("embedded/map.png")), ReadAll(path("tmx/map.png")));
    QCOMPARE(ReadAll(path("external/map.png")), ReadAll(path("tmx/map.png")));

    // The JSON maps are the same map but for how they hold the tileset.
    const QJsonObject embedded = ReadJson(path("embedded/map.tmj"));
    QJsonObject external = ReadJson(path("external/map.tmj"));
    QCOMPARE(external[QLatin1String("tilesets")].toArray(),
             QJsonArray({QJsonObject{{"firstgid", 1}, {"source", "map.tsj"}}}));
    external[QLatin1String("tilesets")] = embedded[QLatin1String("tilesets")];
    QCOMPARE(external, embedded);
    QCOMPARE(embedded[QLatin1String("layers")][0][QLatin1String("name")].toString(), layerName);

    const QString rasterizer = TmxRasterizer();
    const QString tiled = TiledEditor();
    if (rasterizer.isEmpty() || tiled.isEmpty())
        QSKIP("tmxrasterizer and tiled (Debian package \"tiled\") are not installed; the check "
              "with the real Tiled needs them.");
    if (UnderMemcheck())
        QSKIP("Tiled's programs only wait under valgrind; the files above are checked.");
    QList<QPair<QString, QStringList>> runs;
    for (const QString &form : forms)
        runs.append({rasterizer, RasterizerArguments(path(form), path(form + ".render.png"))});
    runs.append(
        {tiled,
         {"--export-map", "json", "--embed-tilesets", path("tmx/map.tmx"), path("tmx/tiled.tmj")}});
    runs.append({tiled, {"--export-tileset", "json", path("tmx/map.tsx"), path("tmx/tiled.tsj")}});
    const QString failure = RunTiledPrograms(runs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::optional<QRgb> blank =
        AppSettings.BlankChip ? std::optional<QRgb>(AppSettings.BlankColour) : std::nullopt;
    for (const QString &form : forms) {
        QString error;
        const QImage render = ReadRender(path(form + ".render.png"), &error);
        QVERIFY2(!render.isNull(), qPrintable(error));
        const QString difference = FirstDifference(picture, render, blank);
        QVERIFY2(difference.isEmpty(), qPrintable(form + ": " + difference));
    }
    QCOMPARE(WithoutVersions(embedded), WithoutVersions(ReadJson(path("tmx/tiled.tmj"))));
    QCOMPARE(WithoutVersions(ReadJson(path("external/map.tsj"))),
             WithoutVersions(ReadJson(path("tmx/tiled.tsj"))));
}

TESSELLOR_TEST_GUILESS_MAIN(TestEngineMaps)
#include "test_engineMaps.moc"
