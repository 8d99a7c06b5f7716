/*
 * Writes a map's cells as a map array file, binary or C source by extension, with orientations in
 * a separate .att file or, with blocks, a map of block numbers beside its block table.
 * MapArrayRefusal, and BlockNumbersRefusal with blocks, check everything before any byte is made.
 * WriteAllowedMapArray then lays the entries out through TMapWalk in the chosen order: plain,
 * packed into a console entry, or split into low and high byte arrays. StageMapArrayFile writes
 * into the batch, adds the report lines and then stages the block table or the .att file.
 * MapArrayForm and MapAttrForm tie this to the output form table.
 */
#include "output/mapArrayFile.h"

#include "conversion/chipSheet.h"
#include "output/blockTableFile.h"
#include "output/cArrayText.h"
#include "output/dialogFilters.h"
#include "output/fail.h"
#include "output/mapEntries.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessellor {

namespace {

// The path is made absolute so the report names the file wherever the batch was started.
QString CannotWriteMapArray(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("MapArrayFile", "Cannot write the map array file \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

bool RefuseMapArray(QString *error, const QString &path, const QString &reason)
{
    return Fail(error, CannotWriteMapArray(path, reason));
}

// Reads the map in the order of the file: outer index o, inner index i.
struct TMapWalk
{
    // Map.Map is indexed [row][column]. Columns first makes o the column and i the row, so a 3 x 2
    // map is read (0,0), (0,1), (1,0) and so on; otherwise o is the row. The walk holds a
    // reference and must not outlive the map.
    const TMapToWrite &Map;
    bool ColumnsFirst;
    int32_t Outer() const { return ColumnsFirst ? Map.Columns : Map.Rows; }
    int32_t Inner() const { return ColumnsFirst ? Map.Rows : Map.Columns; }
    uint32_t Entry(int32_t o, int32_t i) const
    {
        return ColumnsFirst ? Map.Map[size_t(i)][size_t(o)] : Map.Map[size_t(o)][size_t(i)];
    }
    uint32_t Attr(int32_t o, int32_t i) const
    {
        return ColumnsFirst ? Map.Orientation(o, i) : Map.Orientation(i, o);
    }
    uint32_t Palette(int32_t o, int32_t i) const
    {
        return ColumnsFirst ? Map.Palette(o, i) : Map.Palette(i, o);
    }
};

// The map array's bytes, for a map MapArrayRefusal allows: its chips, or with blocks the block
// numbers and, in C source, the block table after them.
bool WriteAllowedMapArray(QIODevice &device, TMapArrayText text, const TMapToWrite &map,
                          int32_t chipCount, const TAppSettings &settings,
                          const TBlocksToWrite *blocks, QString *reason)
{
    // Assumes the refusals have already passed; it only lays out bytes and reports a device
    // failure.
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    // Block numbers are plain numbers in entries of the same width rule, on the block count, and
    // the console's byte order.
    static const std::vector<MapAttrRow> noOrientations;
    const TMapToWrite written =
        blocks ? TMapToWrite{blocks->Map.Numbers, noOrientations, blocks->Map.Columns,
                             blocks->Map.Rows,    FlipNone,       false}
               : map;
    // Block numbers are never packed as console entries; only cell maps are.
    const TPackedEntry *packing = blocks ? nullptr : packed;
    // With blocks the width follows the block count, otherwise the chip count.
    const bool oneByte = MapEntryBytes(settings, blocks ? blocks->Table.Count() : chipCount) == 1;
    const TMapWalk walk{written, settings.MapArrayOrder == MapOrderColumnsFirst};
    const int32_t outer = walk.Outer();
    const int32_t inner = walk.Inner();
    // A packed entry carries the chip and its flags in the console's bits, and with console
    // tiles the cell's sub-palette.
    const bool palettes = map.ConsoleTiles;
    // A packed entry combines the chip number, its orientation byte and, with console tiles, the
    // sub-palette; plain entries are the chip number alone.
    const auto value = [&](int32_t o, int32_t i) -> uint32_t {
        return packing ? PackEntry(*packing, walk.Entry(o, i), uint8_t(walk.Attr(o, i)),
                                   palettes ? walk.Palette(o, i) : 0u)
                       : walk.Entry(o, i);
    };
    // Two byte arrays: the entries' low bytes (tile numbers), then their high bytes (attributes).
    const bool twoArrays = packing && packing->TwoArrays;
    // Example: the value 0x1234 puts 0x34 into mapData and 0x12 into mapAttr.
    const auto low = [&](int32_t o, int32_t i) { return value(o, i) & 0xFFu; };
    const auto high = [&](int32_t o, int32_t i) { return value(o, i) >> 8; };
    ChunkWriter out(device);
    if (text == TMapArrayText::CSource) {
        // Byte entries are declared BYTE and two-byte entries WORD; split arrays are bytes each.
        const char *type = oneByte || twoArrays ? "BYTE" : "WORD";
        // Single-byte text with the Shift_JIS multiplication sign, CR LF after every line.
        out.Append("//MAP SIZE " + QByteArray::number(written.Columns) + "\x81\x7E" +
                   QByteArray::number(written.Rows) + "\r\n");
        if (twoArrays) {
            // The width argument is 2 for byte arrays and 4 for word arrays.
            AppendCArray(out, type, "mapData", outer, inner, 2, low);
            AppendCArray(out, type, "mapAttr", outer, inner, 2, high);
        } else {
            AppendCArray(out, type, "mapData", outer, inner, oneByte ? 2 : 4, value);
        }
        // Only plain entries without blocks get a separate orientation array; packed entries keep
        // their flips in their own bits.
        if (MapArrayHasOrientations(map.FlipMode, settings))
            AppendCArray(out, "BYTE", "mapAttr", outer, inner, 2,
                         [&walk](int32_t o, int32_t i) { return walk.Attr(o, i); });
        // In C source the block table follows the block numbers in the same file.
        if (blocks)
            AppendBlockTableSource(out, blocks->Table, chipCount, settings,
                                   BlockTableHasOrientations(map.FlipMode, settings));
    } else if (twoArrays) {
        // Binary split form: every low byte in walk order, then every high byte, so the file is
        // twice the cell count.
        const auto appendAll = [&](const auto &part) {
            for (int32_t o = 0; o < outer; ++o) {
                for (int32_t i = 0; i < inner; ++i)
                    out.Append(char(part(o, i)));
            }
        };
        appendAll(low);
        appendAll(high);
    } else {
        // The byte order is the console's even for block numbers: 0x0123 is written 01 23
        // big-endian and 23 01 little-endian.
        const bool bigEndian = packed && packed->BigEndian;
        for (int32_t o = 0; o < outer; ++o) {
            for (int32_t i = 0; i < inner; ++i) {
                const uint32_t index = value(o, i);
                if (oneByte) {
                    out.Append(char(index));
                } else if (bigEndian) {
                    const char bytes[2] = {char((index >> 8) & 0xFF), char(index & 0xFF)};
                    out.Append(bytes, 2);
                } else {
                    const char bytes[2] = {char(index & 0xFF), char(index >> 8)};
                    out.Append(bytes, 2);
                }
            }
        }
    }
    // The writer's buffered bytes go out here; a failure gives the device's reason.
    return out.Flush() || Fail(reason, WriteFailureReason(device));
}

} // namespace

bool MapArrayHasOrientations(TFlipMode flipMode, const TAppSettings &settings)
{
    // With blocks the orientations go with the block table's cells instead.
    return flipMode != FlipNone && settings.MapEntryForm == MapEntryPlain && !BlocksOn(settings);
}

// Only .c and .cpp mean C source; any other extension, or none, means binary.
TMapArrayText MapArrayTextOf(const QString &path)
{
    const QString extension = FileExtension(path);
    return extension == QLatin1String(".c") || extension == QLatin1String(".cpp")
               ? TMapArrayText::CSource
               : TMapArrayText::Binary;
}

// Empty when there are no orientations or when C source keeps them as mapAttr in the same file.
QString MapAttrPath(const QString &mapPath, bool withOrientations)
{
    if (!withOrientations || MapArrayTextOf(mapPath) == TMapArrayText::CSource)
        return {};
    return ReplaceExtension(mapPath, QStringLiteral(".att"));
}

// Returns a reason for the first row shorter than the grid, a missing row counting as zero cells.
// Example: 10 columns with row 3 holding 7 cells names cell (7, 3).
QString MapGridGap(const std::vector<MapRow> &map, int32_t columns, int32_t rows)
{
    for (int32_t r = 0; r < rows; ++r) {
        const size_t have = size_t(r) < map.size() ? map[size_t(r)].size() : 0;
        if (have < size_t(columns))
            return QCoreApplication::translate(
                       "MapArrayFile", "the map array lacks cell (%1, %2) of the current %3 x %4 "
                                       "grid; convert the map again.")
                .arg(qsizetype(have))
                .arg(r)
                .arg(columns)
                .arg(rows);
    }
    return {};
}

// The .att path only when this write has no orientations, the map is binary and a .att file
// already exists beside it; otherwise empty.
QString StaleMapAttrPath(const QString &mapPath, bool withOrientations)
{
    if (withOrientations || MapArrayTextOf(mapPath) == TMapArrayText::CSource)
        return {};
    const QString attr = MapAttrPath(mapPath, true);
    return QFileInfo::exists(attr) ? attr : QString();
}

// The map path, followed by the .att path when one is written.
QStringList MapArrayFileTargets(const QString &mapPath, bool withOrientations)
{
    const QString attr = MapAttrPath(mapPath, withOrientations);
    return attr.isEmpty() ? QStringList{mapPath} : QStringList{mapPath, attr};
}

// Plain two-byte entries number 65536 chips (0 to 65535); a packed form its own chip count.
int64_t MapArrayChipLimit(const TAppSettings &settings)
{
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    return packed ? int64_t(packed->Chips) : int64_t(0x10000);
}

QString MapArrayChipLimitText(const TAppSettings &settings)
{
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    if (!packed)
        return QCoreApplication::translate("MapArrayFile",
                                           "two-byte entries hold chip numbers up to 65535 only");
    return QCoreApplication::translate("MapArrayFile", "%1 entries hold chip numbers up to %2 only")
        .arg(QLatin1String(packed->Name))
        .arg(packed->Chips - 1);
}

// Checks in order: console tiles in the map and settings agree, the sheet's chip count fits the
// packed entry, the grid is complete, then each cell's turn flag and chip number. The first reason
// found is returned. A negative chip count counts as zero.
QString MapArrayRefusal(const TMapToWrite &map, int32_t chipCount, const TAppSettings &settings)
{
    const int32_t columns = map.Columns;
    const int32_t rows = map.Rows;
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    // The entry width is decided by the whole sheet's chip count, not by the chips this map uses.
    const bool oneByte = MapEntryBytes(settings, chipCount) == 1;

    // Console tiles number cells that differ only in their sub-palette as one chip: such a map
    // is written only as console entries, and console entries only from such a map.
    if (map.ConsoleTiles && !ConsoleTilesOn(settings))
        return QCoreApplication::translate(
            "MapArrayFile", "the map was converted as console tiles, whose chip numbers need the "
                            "sub-palettes in the entries; convert it again under these settings.");
    if (!map.ConsoleTiles && ConsoleTilesOn(settings))
        return QCoreApplication::translate(
            "MapArrayFile", "the map was converted without console tiles, so its cells have no "
                            "sub-palettes; convert it again under these settings.");

    // Counted on the sheet, which may hold a base sheet's chips and other maps' besides this one's.
    if (packed && uint32_t(std::max(chipCount, 0)) > packed->Chips)
        return QCoreApplication::translate("MapArrayFile",
                                           "the chip sheet holds %1 chips, but %2 entries hold "
                                           "chip numbers up to %3 only (%4 chips).")
            .arg(chipCount)
            .arg(QLatin1String(packed->Name))
            .arg(packed->Chips - 1)
            .arg(packed->Chips);

    // Checked before the cell loop, which indexes every row up to columns.
    const QString gap = MapGridGap(map.Map, columns, rows);
    if (!gap.isEmpty())
        return gap;
    // The largest chip number an entry holds: the packed form's Chips - 1 (1024 chips give 1023),
    // else 255 for one byte or 65535 for two.
    const uint32_t largest = packed ? packed->Chips - 1 : oneByte ? 0xFFu : 0xFFFFu;
    for (int32_t r = 0; r < rows; ++r) {
        const MapRow &row = map.Map[size_t(r)];
        for (int32_t c = 0; c < columns; ++c) {
            if (packed && (map.Orientation(c, r) & OrientD))
                return QCoreApplication::translate(
                           "MapArrayFile",
                           "cell (%1, %2) takes its chip turned, which %3 entries cannot "
                           "say; convert without turning (--flip mirror).")
                    .arg(c)
                    .arg(r)
                    .arg(QLatin1String(packed->Name));
            // Packed forms are caught here first, so the check below reports only plain entries.
            if (packed && row[size_t(c)] > largest)
                return QCoreApplication::translate("MapArrayFile",
                                                   "cell (%1, %2) holds chip %3, but %4 entries "
                                                   "hold chip numbers up to %5 only.")
                    .arg(c)
                    .arg(r)
                    .arg(row[size_t(c)])
                    .arg(QLatin1String(packed->Name))
                    .arg(largest);
            if (row[size_t(c)] > largest)
                return (oneByte ? QCoreApplication::translate(
                                      "MapArrayFile",
                                      "the map holds chip indices that one-byte entries cannot "
                                      "hold (%1 at column %2, row %3); convert the map again.")
                                : QCoreApplication::translate(
                                      "MapArrayFile",
                                      "the map holds chip indices that two-byte entries cannot "
                                      "hold (%1 at column %2, row %3); use larger chips or a map "
                                      "with fewer distinct chips."))
                    .arg(row[size_t(c)])
                    .arg(c)
                    .arg(r);
        }
    }
    return {};
}

// Nothing reaches the device when the map, or the block numbers, are refused.
bool WriteMapArray(QIODevice &device, TMapArrayText text, const TMapToWrite &map, int32_t chipCount,
                   const TAppSettings &settings, QString *reason, const TBlocksToWrite *blocks)
{
    QString refusal = MapArrayRefusal(map, chipCount, settings);
    if (refusal.isEmpty() && blocks)
        refusal = BlockNumbersRefusal(*blocks, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteAllowedMapArray(device, text, map, chipCount, settings, blocks, reason);
}

// The bytes are built in memory and written once.
bool WriteMapAttr(QIODevice &device, const TMapToWrite &map, const TAppSettings &settings,
                  QString *reason)
{
    // One byte a cell in the map array's order: bit 0 H, bit 1 V, bit 2 D.
    const TMapWalk walk{map, settings.MapArrayOrder == MapOrderColumnsFirst};
    // Filled through a pointer: appending byte by byte cost as much as the run's matching does.
    QByteArray bytes(qsizetype(walk.Outer()) * walk.Inner(), Qt::Uninitialized);
    char *at = bytes.data();
    for (int32_t o = 0; o < walk.Outer(); ++o) {
        for (int32_t i = 0; i < walk.Inner(); ++i)
            *at++ = char(walk.Attr(o, i));
    }
    return WriteAll(device, bytes.constData(), bytes.size()) ||
           Fail(reason, WriteFailureReason(device));
}

bool StageMapArrayFile(TOutputBatch &batch, const QString &path, const TMapToWrite &map,
                       int32_t chipCount, const TAppSettings &settings, QString *error,
                       const TBlocksToWrite *blocks)
{
    // Everything that would make the file wrong is refused before the file is touched.
    QString refusal = MapArrayRefusal(map, chipCount, settings);
    if (refusal.isEmpty() && blocks)
        refusal = BlockNumbersRefusal(*blocks, settings);
    if (!refusal.isEmpty())
        return RefuseMapArray(error, path, refusal);

    // Written beside the target and renamed over it only when complete, so a failure keeps the
    // old file and never leaves half a map.
    const TMapArrayText text = MapArrayTextOf(path);
    QString reason;
    QFile *file = batch.Open(path, &reason);
    if (!file || !WriteAllowedMapArray(*file, text, map, chipCount, settings, blocks, &reason))
        return RefuseMapArray(error, path, reason);

    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    // With blocks the file is a map of blocks, its entries as wide as the block count needs.
    const int32_t columns = blocks ? blocks->Map.Columns : map.Columns;
    const int32_t rows = blocks ? blocks->Map.Rows : map.Rows;
    const int32_t entries = blocks ? blocks->Table.Count() : chipCount;
    // The format line reads BYTE for one-byte entries and for split arrays without blocks, WORD
    // otherwise.
    batch.Report << QStringLiteral("マップ配列出力結果")
                 << QStringLiteral("ファイル名：\"%1\"").arg(path)
                 << QStringLiteral("出力サイズ：%1×%2").arg(columns).arg(rows)
                 << (MapEntryBytes(settings, entries) == 1 ||
                             (!blocks && packed && packed->TwoArrays)
                         ? QStringLiteral("フォーマット：BYTE")
                         : QStringLiteral("フォーマット：WORD"))
                 << (settings.MapArrayOrder == MapOrderColumnsFirst
                         ? QStringLiteral("マップ配列：[横][縦]")
                         : QStringLiteral("マップ配列：[縦][横]"));
    // A packed form is named in the report, marked when its entries carry sub-palettes.
    if (packed && map.ConsoleTiles)
        batch.Report << QCoreApplication::translate("MapArrayFile",
                                                    "Entries: %1, with sub-palettes")
                            .arg(QLatin1String(packed->Name));
    else if (packed)
        batch.Report << QCoreApplication::translate("MapArrayFile", "Entries: %1")
                            .arg(QLatin1String(packed->Name));
    // With blocks the orientations go with the block table, so no .att file or mapAttr array
    // follows.
    if (blocks)
        return StageBlockTableOf(batch, path, *blocks, chipCount, settings, map.FlipMode, error);
    // C source already holds mapAttr; binary needs the .att file beside it.
    if (!MapArrayHasOrientations(map.FlipMode, settings))
        return true;
    if (text == TMapArrayText::CSource) {
        batch.Report << QCoreApplication::translate("MapArrayFile",
                                                    "Orientations: mapAttr in the same file");
        return true;
    }
    return StageMapAttr(batch, MapAttrPath(path, true), map, settings, error);
}

// Writes the orientation bytes under attrPath in the batch and reports that path.
bool StageMapAttr(TOutputBatch &batch, const QString &attrPath, const TMapToWrite &map,
                  const TAppSettings &settings, QString *error)
{
    QString reason;
    QFile *attrFile = batch.Open(attrPath, &reason);
    if (!attrFile || !WriteMapAttr(*attrFile, map, settings, &reason))
        return RefuseMapArray(error, attrPath, reason);
    batch.Report
        << QCoreApplication::translate("MapArrayFile", "Orientations: \"%1\"").arg(attrPath);
    return true;
}

namespace {

// Map data under a picture's name would replace a chip sheet, and no viewer could open it.
QString MapArrayNameRefusal(const QString &path)
{
    // Only picture extensions are refused; the message suggests .bin, .c or .cpp instead.
    const QString extension = FileExtension(path);
    if (!IsPictureExtension(extension))
        return {};
    return QCoreApplication::translate(
               "SaveCommands",
               "The map array was not saved: \"%1\" ends in %2, the extension of a picture. "
               "Name the map array file with .bin for the binary form, or with .c or .cpp for "
               "C source.")
        .arg(QFileInfo(path).fileName(), extension);
}

TOutputTargets MapAttrTargets(const QString &attrPath, const TAppSettings &, TFlipMode)
{
    return {{attrPath, QT_TRANSLATE_NOOP("OutputForms", "orientations"), true}};
}

bool StageMapAttrOf(TOutputBatch &batch, const QString &attrPath, const TOutputSource &source,
                    QString *error)
{
    return StageMapAttr(batch, attrPath, source.Map, source.Settings, error);
}

// The targets in order: the map array, the .att file when the orientations need one, and the block
// table when BlockTablePath gives a path.
TOutputTargets MapArrayTargets(const QString &path, const TAppSettings &settings,
                               TFlipMode mapFlips)
{
    TOutputTargets targets{{path, QT_TRANSLATE_NOOP("OutputForms", "map array")}};
    const QString attr = MapAttrPath(path, MapArrayHasOrientations(mapFlips, settings));
    if (!attr.isEmpty()) {
        for (TOutputTarget &target : MapAttrForm.Targets(attr, settings, mapFlips))
            targets.push_back(std::move(target));
    }
    const QString table = BlockTablePath(path, settings);
    if (!table.isEmpty()) {
        for (TOutputTarget &target : BlockTableForm.Targets(table, settings, mapFlips))
            targets.push_back(std::move(target));
    }
    return targets;
}

// Blocks given by the source are used as they are. With blocks on and none given, the window's own
// map is cut into blocks here. With blocks off, the source's blocks are ignored.
bool StageMapArrayOf(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                     QString *error)
{
    const TAppSettings &settings = source.Settings;
    const int32_t chipCount = source.Sheet.ChipCount;
    if (!BlocksOn(settings) || source.Blocks)
        return StageMapArrayFile(batch, path, source.Map, chipCount, settings, error,
                                 BlocksOn(settings) ? source.Blocks : nullptr);
    // The window's map alone: its own blocks, numbered from the first.
    const QString refusal = BlocksRefusal(source.Map, settings);
    if (!refusal.isEmpty())
        return RefuseMapArray(error, path, refusal);
    // A fresh table, so this map's blocks are numbered from the first.
    TBlockTable table(settings.BlockWidth, settings.BlockHeight);
    const TBlockMap blocks = CutIntoBlocks(source.Map, table);
    const TBlocksToWrite toWrite{table, blocks};
    return StageMapArrayFile(batch, path, source.Map, chipCount, settings, error, &toWrite);
}

bool StageMapArrayOfPicture(TOutputBatch &batch, const QString &path, const QString &,
                            const TOutputSource &source, QString *error)
{
    return StageMapArrayOf(batch, path, source, error);
}

// The picture's base name with the settings' default suffix, for example ".bin".
QString MapArrayFileOf(const QString &baseName, const TAppSettings &settings)
{
    return baseName + QLatin1Char('.') + DefaultMapArraySuffix(settings);
}

} // namespace

// Needs a map but no chips, and with several pictures writes one file per picture through
// MapArrayFileOf and StageMapArrayOfPicture.
const TOutputForm MapArrayForm = {
    .Name = "map",
    .ActionName = "N4",
    .DialogTitle = "マップデータ保存",
    .FilterText = MapArrayFilterText,
    .DefaultSuffix = DefaultMapArraySuffix,
    .NeedsChips = false,
    .NeedsMap = true,
    .NameRefusal = MapArrayNameRefusal,
    .Targets = MapArrayTargets,
    .Stage = StageMapArrayOf,
    .Option = "map",
    .ShortOption = 0,
    .ValueName = "PATH|DIR",
    .Description = QT_TRANSLATE_NOOP("Cli", "Write the map array file; with several pictures DIR "
                                            "gets one <picture's base name>.bin (or .c) each."),
    .OptionRefusal = nullptr,
    .Several = TSeveralMaps::PerPicture,
    .PictureFile = MapArrayFileOf,
    .StagePerPicture = StageMapArrayOfPicture,
};

// The .att target that MapArrayTargets adds; its staging writes the source's map orientations.
const TOutputForm MapAttrForm = {
    .Name = "attr",
    .NeedsMap = true,
    .Targets = MapAttrTargets,
    .Stage = StageMapAttrOf,
};

} // namespace tessellor
