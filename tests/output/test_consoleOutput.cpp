/*
 * Runs the console path end to end. UseConsole sets AppSettings for a console form, and TwoGroups
 * makes a repeatable picture. ConvertPicture then fills the shared MapArray, MapAttr, MapPalette
 * and SourceImage, and SaveCurrent or SaveAllData write the map array, tiles and palette from
 * them. DecodeTile, ReadPaletteFile, ReadMapArrayFile and VerifyConsoleFiles go the other way,
 * rebuilding from the files and comparing. init gives every test a new folder and an empty report,
 * while cleanup restores the settings and chip sheet, so each converting test sets its own form
 * first.
 */
#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "memcheck.h"
#include "output/consolePaletteFile.h"
#include "output/consoleTiles.h"
#include "output/consoleVerify.h"
#include "output/mapArrayReader.h"
#include "output/mapEntries.h"
#include "output/outputReport.h"
#include "output/saveAllData.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "testFiles.h"
#include "testMain.h"
#include "testPictures.h"
#include "windowSaves.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The console's files apart from the command: tiles and palettes read back as written, the
// verification that names every difference, gbc's two arrays, and "save all data" with the console
// form on.

using namespace tessellor;

namespace {

void UseConsole(TMapEntryForm form, int bits = 0)
{
    // Starting from the defaults leaves only these four settings different from a plain
    // conversion.
    SetDefaultSettings();
    AppSettings.ConsoleTiles = true;
    AppSettings.MapEntryForm = form;
    AppSettings.TileBits = bits;
    AppSettings.FlipMode = FlipMirror;
}

// A full-colour picture of cells in two colour groups over black, mirrored now and then, whose
// 5-bit colours need two sub-palettes of 4-bit tiles and several of 2-bit ones.
QImage TwoGroups(uint32_t seed)
{
    // Seeded, so the same seed gives the same picture and a failing row repeats.
    QRandomGenerator random(seed);
    // Six cells across and four down, each 8 × 8 pixels, all black to start.
    QImage picture(6 * 8, 4 * 8, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 0));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            // Cell (0, 0) is skipped and stays wholly black.
            if (r + c == 0)
                continue;
            // Each cell takes its colours from one group: red with blue, or green with blue.
            const int group = random.bounded(2);
            for (int p = 0; p < 64; ++p) {
                // A v of 0 leaves the pixel black; 1 to 3 give a red or green channel of 8, 16 or
                // 24 and a blue of 48, 56 or 64, all multiples of 8 whose low three bits are zero.
                const int v = random.bounded(4);
                if (v > 0)
                    picture.setPixel(c * 8 + p % 8, r * 8 + p / 8,
                                     qRgb(group ? 8 * v : 0, group ? 0 : 8 * v, 40 + 8 * v));
            }
        }
    }
    return picture;
}

} // namespace

class TestConsoleOutput : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        OutputReport.clear();
    }
    void cleanup()
    {
        // Settings are restored here, after each test, because init does not reset them.
        SetDefaultSettings();
        ResetChipSheet();
    }

    // Every form and depth reads back the tile it wrote, in as many bytes as its depth gives.
    void tilesReadBack_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("bits");
        for (const TConsoleHardware &hardware : ConsoleHardware) {
            for (const int bits : {2, 4, 8}) {
                // Depths is a bit set in which bit n marks n-bit tiles, so a row is made only for
                // the depths each hardware takes.
                if (hardware.Depths & (1u << bits))
                    QTest::addRow("%s, %d bits", hardware.Name, bits) << int(hardware.Form) << bits;
            }
        }
    }
    void tilesReadBack()
    {
        QFETCH(int, form);
        QFETCH(int, bits);
        const TConsoleHardware &hardware = *ConsoleHardwareFor(TMapEntryForm(form));
        // A seed built from form and depth gives every row its own but repeatable pixels.
        QRandomGenerator random(uint32_t(form * 10 + bits));
        for (int round = 0; round < 20; ++round) {
            uint8_t pixels[TilePixels], back[TilePixels];
            // Each value is below 2^bits, for example 0 to 15 for 4 bits.
            for (uint8_t &pixel : pixels)
                pixel = uint8_t(random.bounded(1 << bits));
            // Prefilled with 0x55, so a byte EncodeTile failed to write would spoil the decode.
            QByteArray bytes(TileByteCount(bits), '\x55');
            EncodeTile(hardware, bits, pixels, bytes.data());
            // 8 × bits bytes: 16 for 2 bits, 32 for 4, 64 for 8.
            QCOMPARE(bytes.size(), 8 * bits);
            DecodeTile(hardware, bits, reinterpret_cast<const uchar *>(bytes.constData()), back);
            QVERIFY(std::equal(pixels, pixels + TilePixels, back));
        }
    }

    // Palettes read back as written, native words and text alike, every colour cut to the
    // hardware's bits.
    void paletteFilesReadBack_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        for (const TConsoleHardware &hardware : ConsoleHardware) {
            // The extension picks the file kind through PaletteFileKindOf: native words, a GIMP
            // palette or a JASC palette.
            for (const char *name : {"p.bin", "p.gpl", "p.pal"})
                QTest::addRow("%s, %s", hardware.Name, name) << int(hardware.Form) << name;
        }
    }
    void paletteFilesReadBack()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        const TConsoleHardware &hardware = *ConsoleHardwareFor(TMapEntryForm(form));
        TConsolePalette palette;
        palette.Form = hardware.Form;
        palette.Bits = hardware.UsualBits;
        // A sub-palette holds 2^UsualBits colours; the loop below makes twice that many, that is,
        // two sub-palettes.
        palette.Entries = 1 << palette.Bits;
        QRandomGenerator random{uint32_t(form)};
        // Every random 24-bit colour is first cut by HardwareColour to the hardware's channel
        // bits, so the expected list already holds only what the file can carry.
        for (int i = 0; i < 2 * palette.Entries; ++i)
            palette.Colours.push_back(
                HardwareColour(random.bounded(0x1000000u), hardware.ChannelBits));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString reason;
        QVERIFY2(WritePalette(buffer, PaletteFileKindOf(name), palette, "p", &reason),
                 qPrintable(reason));
        // Written out as a file because ReadPaletteFile reads from a path.
        QVERIFY(WriteFile(dir->filePath(name), buffer.data()));
        std::vector<uint32_t> colours;
        QVERIFY2(ReadPaletteFile(dir->filePath(name), hardware, &colours, &reason),
                 qPrintable(reason));
        QCOMPARE(colours, palette.Colours);
    }

    // A palette file is read as strictly as it was written.
    void palettesOfAnotherFormAreRefused_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Each file must be refused for the given hardware with the named reason; the first three
        // set a bit that the reader reports as set in colour 0.
        QTest::newRow("gba word with bit 15")
            << int(MapEntryGba) << "p.bin" << QByteArray("\x00\x80", 2) << "colour 0 has a bit set";
        QTest::newRow("md word with bit 0")
            << int(MapEntryMd) << "p.bin" << QByteArray("\x00\x01", 2) << "colour 0 has a bit set";
        QTest::newRow("sms byte with bit 6")
            << int(MapEntrySms) << "p.bin" << QByteArray("\x40", 1) << "colour 0 has a bit set";
        // Three bytes hold one whole two-byte word and half of another.
        QTest::newRow("half a word")
            << int(MapEntrySnes) << "p.bin" << QByteArray("\x00\x00\x00", 3) << "no whole number";
        QTest::newRow("GIMP without its header")
            << int(MapEntryGba) << "p.gpl" << QByteArray("0 0 0\tIndex 0\n") << "GIMP Palette";
        // The third line promises 2 colours, but only one follows.
        QTest::newRow("JASC of fewer colours than it says")
            << int(MapEntryGba) << "p.pal" << QByteArray("JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n")
            << "as its third line says";
        // The fourth line holds a channel of 256.
        QTest::newRow("JASC of a channel past 255")
            << int(MapEntryGba) << "p.pal" << QByteArray("JASC-PAL\r\n0100\r\n1\r\n0 256 0\r\n")
            << "line 4";
    }
    void palettesOfAnotherFormAreRefused()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(WriteFile(dir->filePath(name), bytes));
        std::vector<uint32_t> colours;
        QString error;
        QVERIFY(!ReadPaletteFile(dir->filePath(name), *ConsoleHardwareFor(TMapEntryForm(form)),
                                 &colours, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Verify trusts only the files: a changed bit of an entry, a tile or a colour is a difference
    // at its cell, a file of another shape a failure.
    void verifyNamesEveryDifference_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("named");
        const int differs = TRebuildResult::Differs, failed = TRebuildResult::Failed;
        QTest::newRow("gba, as written")
            << int(MapEntryGba) << 4 << "" << int(TRebuildResult::Identical) << "Verified";
        QTest::newRow("gba, sub-palette past the palette")
            << int(MapEntryGba) << 4 << "entry bit 15" << differs << "takes sub-palette";
        QTest::newRow("snes, priority bit")
            << int(MapEntrySnes) << 4 << "entry bit 13" << differs << "bits 0x2000";
        QTest::newRow("md, priority bit")
            << int(MapEntryMd) << 4 << "entry bit 15" << differs << "bits 0x8000";
        QTest::newRow("sms, sub-palette past the palette")
            << int(MapEntrySms) << 4 << "entry bit 11" << differs << "takes sub-palette 1";
        QTest::newRow("gbc, attribute bit 7")
            << int(MapEntryGbc) << 2 << "entry bit 15" << differs << "bits 0x8000";
        QTest::newRow("snes 2 bits, a tile's bit")
            << int(MapEntrySnes) << 2 << "tile" << differs << "differs first at pixel";
        QTest::newRow("gba, a colour")
            << int(MapEntryGba) << 4 << "colour" << differs << "differs first at pixel";
        QTest::newRow("md, a tile past the tiles")
            << int(MapEntryMd) << 4 << "entry bit 10" << differs << "takes tile";
        QTest::newRow("sms, tiles cut short")
            << int(MapEntrySms) << 4 << "short tiles" << failed << "no whole number";
    }
    void verifyNamesEveryDifference()
    {
        QFETCH(int, form);
        QFETCH(int, bits);
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(QString, named);
        UseConsole(TMapEntryForm(form), bits);
        QVERIFY(ConvertPicture(TwoGroups(3)));
        // The conversion must have gone the console way before any file is saved.
        QVERIFY(MapConsoleTiles);
        const QString map = dir->filePath("m.bin"), tiles = dir->filePath("t.chr"),
                      palette = dir->filePath("p.bin");
        QString error;
        QVERIFY2(SaveCurrent(MapArrayForm, map, &error) && SaveCurrent(TilesForm, tiles, &error) &&
                     SaveCurrent(PaletteForm, palette, &error),
                 qPrintable(error));

        // Cell (1, 0)'s entry, tile 1, colour 1 of sub-palette 0.
        const TPackedEntry &packed = *PackedEntryFor(AppSettings.MapEntryForm);
        if (change.startsWith("entry bit ")) {
            const int bit = change.mid(10).toInt();
            QByteArray bytes = ReadAll(map);
            // Offset of cell (1, 0)'s byte. In two arrays it is byte 1 of the tile numbers, or,
            // for bits 8 and up, byte 1 of the attributes after GridColumns × GridRows tile bytes.
            // In two-byte entries cell 1 starts at byte 2, and its high byte is byte 2 when
            // big-endian and byte 3 otherwise. So gba's bit 15, little-endian, flips bit 7 of byte
            // 3.
            qsizetype at = packed.TwoArrays ? (bit >= 8 ? GridColumns * GridRows + 1 : 1)
                                            : 2 + ((bit >= 8) == packed.BigEndian ? 0 : 1);
            bytes[at] = char(bytes[at] ^ (1 << (bit % 8)));
            QVERIFY(WriteFile(map, bytes));
        } else if (change == "tile") {
            QByteArray bytes = ReadAll(tiles);
            // Cell (1, 0)'s tile number; that tile starts TileByteCount(bits) × number bytes into
            // the file.
            const int32_t cell = MapArray[0][1];
            // Flipping the top bit of that tile's first byte changes one pixel, which the
            // verification names as the first differing pixel.
            bytes[TileByteCount(bits) * cell] = char(bytes[TileByteCount(bits) * cell] ^ 0x80);
            QVERIFY(WriteFile(tiles, bytes));
        } else if (change == "colour") {
            QByteArray bytes = ReadAll(palette);
            // Starting at byte 2 and stepping by 2 flips the low bit of the first byte of every
            // word except the first, so colour 0 stays and every other colour changes.
            for (qsizetype i = 2; i < bytes.size(); i += 2)
                bytes[i] = char(bytes[i] ^ 0x01);
            QVERIFY(WriteFile(palette, bytes));
        } else if (change == "short tiles") {
            // One byte short leaves no whole number of tiles, so the verification fails instead of
            // comparing.
            QVERIFY(WriteFile(tiles, ReadAll(tiles).chopped(1)));
        }
        const TRebuildResult result =
            VerifyConsoleFiles(tiles, palette, map, SourceImage, AppSettings);
        QCOMPARE(int(result.Result), outcome);
        QVERIFY2(result.Message.contains(named), qPrintable(result.Message));
    }

    // gbc's map array is two byte arrays, the tile numbers and then the attributes: in C source
    // BYTE mapData and BYTE mapAttr, read back to the same entries.
    void gbcTwoArraysInCSource()
    {
        UseConsole(MapEntryGbc);
        QVERIFY(ConvertPicture(TwoGroups(4)));
        QString error;
        // One conversion is saved twice, and the extension chooses C source or binary.
        QVERIFY2(SaveCurrent(MapArrayForm, dir->filePath("m.c"), &error), qPrintable(error));
        QVERIFY2(SaveCurrent(MapArrayForm, dir->filePath("m.bin"), &error), qPrintable(error));
        const QByteArray text = ReadAll(dir->filePath("m.c"));
        // The text opens with the size comment and then the tile-number array of 4 rows of 6.
        QVERIFY(text.startsWith("//MAP SIZE 6\x81\x7E"
                                "4\r\nBYTE mapData[4][6]={\r\n"));
        QVERIFY(text.contains("};\r\nBYTE mapAttr[4][6]={\r\n"));
        QVERIFY(OutputReport.contains(QStringLiteral("フォーマット：BYTE")));
        const QByteArray binary = ReadAll(dir->filePath("m.bin"));
        // One byte per cell in each array: 24 tile numbers, then 24 attributes.
        QCOMPARE(binary.size(), 2 * 6 * 4);
        TMapFileLayout layout{6, 4, 2, 0, MapEntryGbc, false, true};
        for (const char *name : {"m.c", "m.bin"}) {
            TMapArrayData read;
            QVERIFY2(ReadMapArrayFile(dir->filePath(name), layout, read, &error),
                     qPrintable(error));
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 6; ++c) {
                    QCOMPARE(read.At(c, r), MapArray[size_t(r)][size_t(c)]);
                    QCOMPARE(read.OrientationAt(c, r), MapAttr[size_t(r)][size_t(c)]);
                    QCOMPARE(read.PaletteAt(c, r), MapPalette[size_t(r)][size_t(c)]);
                    // The attributes follow the 24 tile numbers, row by row.
                    const uint8_t attribute = uint8_t(binary[6 * 4 + r * 6 + c]);
                    // The binary itself is checked, not only what the reader returns: the low
                    // three bits hold the sub-palette, and bit 0x20 matches bit 0 of MapAttr.
                    QCOMPARE(attribute & 7, int(MapPalette[size_t(r)][size_t(c)]));
                    QCOMPARE(bool(attribute & 0x20), bool(MapAttr[size_t(r)][size_t(c)] & 1));
                }
            }
        }
    }

    // The map array holds what the run made: console entries only from console tiles, and no
    // other entries from them; the window's settings may have changed since.
    void mapOfAnotherMakingIsRefused()
    {
        UseConsole(MapEntryGba);
        QVERIFY(ConvertPicture(TwoGroups(5)));
        // The settings now disagree with what the run converted; saving must go by the conversion,
        // not by the settings.
        AppSettings.ConsoleTiles = false;
        QString error;
        QVERIFY(!SaveCurrent(MapArrayForm, dir->filePath("a.bin"), &error));
        QVERIFY2(error.contains("converted as console tiles"), qPrintable(error));
        // The chip sheet shows a console tile in one sub-palette only: no Tiled map of it.
        QVERIFY(!SaveCurrent(TiledMapForm, dir->filePath("a.tmx"), &error));
        QVERIFY2(error.contains("console tiles"), qPrintable(error));
        // The reverse case: a plain conversion, then the console settings.
        SetDefaultSettings();
        QVERIFY(ConvertPicture(TwoGroups(5)));
        UseConsole(MapEntryGba);
        QVERIFY(!SaveCurrent(MapArrayForm, dir->filePath("b.bin"), &error));
        QVERIFY2(error.contains("without console tiles"), qPrintable(error));
        QVERIFY(!SaveCurrent(TilesForm, dir->filePath("b.chr"), &error));
        // None of the refused saves left a file behind.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    }

    // "Save all data" with the console form on writes the tiles and the palette beside the sheet
    // and the map array, all four or none, and the report lists them.
    void saveAllDataWritesTilesAndPalette()
    {
        UseConsole(MapEntrySnes);
        QVERIFY(ConvertPicture(TwoGroups(6)));
        const QString path = dir->filePath("stage.bin");
        // The tiles and the palette take the map's base name with .chr and .pal.
        const TSaveAllPaths paths = SaveAllDataPaths(path, AppSettings);
        QCOMPARE(paths.TilesPath, dir->filePath("stage.chr"));
        QCOMPARE(paths.PalettePath, dir->filePath("stage.pal"));
        // An existing palette file, to show that a failed save keeps it.
        QVERIFY(WriteFile(paths.PalettePath, "old"));
        // A folder where the tiles go: nothing is replaced.
        QVERIFY(QDir(dir->path()).mkdir("stage.chr"));
        QString error;
        // The folder standing at the tiles path makes that write fail, and the whole save fails
        // with it.
        QVERIFY(!SaveAllData(path, &error));
        // All or none: the palette keeps its old bytes and no map file exists.
        QCOMPARE(ReadAll(paths.PalettePath), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(paths.MapPath));
        QVERIFY(QDir(dir->path()).rmdir("stage.chr"));

        QVERIFY2(SaveAllData(path, &error), qPrintable(error));
        // Each of the four paths must appear somewhere in the report.
        for (const QString &file :
             {paths.SheetPath, paths.MapPath, paths.TilesPath, paths.PalettePath})
            QVERIFY2(OutputReport.join('\n').contains(file), qPrintable(file));
        // The saved files must rebuild the source picture.
        const TRebuildResult result = VerifyConsoleFiles(paths.TilesPath, paths.PalettePath,
                                                         paths.MapPath, SourceImage, AppSettings);
        QVERIFY2(result.Ok(), qPrintable(result.Message));
        // Without the console form, the two files of today.
        SetDefaultSettings();
        // Targets lists the files the save-all form writes: two once the console form is off.
        QCOMPARE(AllDataForm.Targets(path, AppSettings, FlipNone).size(), size_t(2));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestConsoleOutput)
#include "test_consoleOutput.moc"
