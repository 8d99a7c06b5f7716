/*
 * Writes a map's block table, the chip entries of every distinct block. It goes into its own
 * binary file with an optional orientation file beside it, or into the map's C source as metaTiles
 * and metaAttr arrays. An entry is the chip number, packed with orientation and palette when the
 * map entry form has a packed layout, in one or two bytes as MapEntryBytes decides. Refusal
 * functions give the reasons a map cannot be written in blocks; staging opens files through a
 * TOutputBatch and adds lines to its report.
 */
#include "output/blockTableFile.h"

#include "output/cArrayText.h"
#include "output/fail.h"
#include "output/mapArrayFile.h"
#include "output/mapEntries.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tessellor {

namespace {

// Returns what Fail returns, which callers pass on as their own result.
bool RefuseTable(QString *error, const QString &path, const QString &reason)
{
    return Fail(error, QCoreApplication::translate("BlockTableFile",
                                                   "Cannot write the block table file \"%1\": %2")
                           .arg(QFileInfo(path).absoluteFilePath(), reason));
}

// A cell of the table as a map array of chips would hold it.
uint32_t CellEntry(const TBlockCell &cell, const TPackedEntry *packed)
{
    // Without a packed form the entry is the bare chip number, and orientation is written only in
    // the separate orientation output.
    return packed ? PackEntry(*packed, cell.Chip, cell.Orientation, cell.Palette) : cell.Chip;
}

// The orientation file is written only after the table succeeded; the reason given names whichever
// of the two files failed.
bool StageBlockFiles(TOutputBatch &batch, const QString &tablePath, const TBlockTable &table,
                     int32_t chipCount, const TAppSettings &settings, TFlipMode mapFlips,
                     QString *error)
{
    QString reason;
    QFile *file = batch.Open(tablePath, &reason);
    if (!file || !WriteBlockTable(*file, table, chipCount, settings, &reason))
        return RefuseTable(error, tablePath, reason);
    batch.Report
        << QCoreApplication::translate("BlockTableFile", "Block table: \"%1\"").arg(tablePath);
    if (!BlockTableHasOrientations(mapFlips, settings))
        return true;
    const QString attrPath = BlockAttrPath(tablePath);
    QFile *attrFile = batch.Open(attrPath, &reason);
    if (!attrFile || !WriteBlockAttr(*attrFile, table, &reason))
        return RefuseTable(error, attrPath, reason);
    batch.Report << QCoreApplication::translate("BlockTableFile", "Block orientations: \"%1\"")
                        .arg(attrPath);
    return true;
}

} // namespace

// All three must hold: with FlipNone no orientation file or array is written, even when blocks are
// on.
bool BlockTableHasOrientations(TFlipMode flipMode, const TAppSettings &settings)
{
    return BlocksOn(settings) && flipMode != FlipNone && settings.MapEntryForm == MapEntryPlain;
}

// An empty path tells StageBlockTableOf that the table goes into the map's C source instead.
QString BlockTablePath(const QString &mapPath, const TAppSettings &settings)
{
    if (!BlocksOn(settings) || MapArrayTextOf(mapPath) == TMapArrayText::CSource)
        return {};
    return ReplaceExtension(mapPath, QStringLiteral(".blk"));
}

QString BlockAttrPath(const QString &tablePath)
{
    return ReplaceExtension(tablePath, QStringLiteral(".blkatt"));
}

// Checks in order: a two-array entry form, then gaps in the map grid, then the block grid; an
// empty string means blocks can be written.
QString BlocksRefusal(const TMapToWrite &map, const TAppSettings &settings)
{
    // A block table has one entry a cell; gbc's entries are two arrays of the map's bytes.
    if (const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
        packed && packed->TwoArrays)
        return QCoreApplication::translate("BlockTableFile",
                                           "blocks cannot be written with %1 entries, which are "
                                           "two byte arrays; choose other entries.")
            .arg(QLatin1String(packed->Name));
    const QString gap = MapGridGap(map.Map, map.Columns, map.Rows);
    if (!gap.isEmpty())
        return gap;
    const QString grid = BlockGridRefusal(map.Columns, map.Rows, settings.BlockWidth,
                                          settings.BlockHeight, map.BlankChip);
    if (grid.isEmpty())
        return {};
    // Only the block grid refusal gets this advice added to it.
    return grid + QLatin1Char(' ') +
           QCoreApplication::translate("BlockTableFile",
                                       "Convert with a blank chip, whose cells then fill the "
                                       "blocks on the right and bottom, or choose another block "
                                       "size.");
}

// The first cell found row by row above 65535 is reported, with its column and row.
QString BlockNumbersRefusal(const TBlocksToWrite &blocks, const TAppSettings &)
{
    // Block numbers are plain numbers in one or two bytes, whatever the form of the chips' entries.
    for (int32_t r = 0; r < blocks.Map.Rows; ++r) {
        for (int32_t c = 0; c < blocks.Map.Columns; ++c) {
            const uint32_t number = blocks.Map.Numbers[size_t(r)][size_t(c)];
            if (number > 0xFFFFu)
                return QCoreApplication::translate(
                           "BlockTableFile",
                           "block %1, %2 (column, row) of the map is block %3, but two-byte "
                           "entries hold block numbers up to 65535 only; use larger blocks, or a "
                           "map with fewer distinct blocks.")
                    .arg(c)
                    .arg(r)
                    .arg(number);
        }
    }
    return {};
}

bool WriteBlockTable(QIODevice &device, const TBlockTable &table, int32_t chipCount,
                     const TAppSettings &settings, QString *reason)
{
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    // In one-byte mode each entry is written as its low byte.
    const bool oneByte = MapEntryBytes(settings, chipCount) == 1;
    const bool bigEndian = packed && packed->BigEndian;
    ChunkWriter out(device);
    for (const TBlockCell &cell : table.Cells()) {
        const uint32_t entry = CellEntry(cell, packed);
        if (oneByte) {
            out.Append(char(entry));
        } else if (bigEndian) {
            const char bytes[2] = {char((entry >> 8) & 0xFF), char(entry & 0xFF)};
            out.Append(bytes, 2);
        } else {
            const char bytes[2] = {char(entry & 0xFF), char((entry >> 8) & 0xFF)};
            out.Append(bytes, 2);
        }
    }
    // Flush decides success; on failure the device supplies the reason.
    return out.Flush() || Fail(reason, WriteFailureReason(device));
}

// One byte per cell, in the same order as the table's entries.
bool WriteBlockAttr(QIODevice &device, const TBlockTable &table, QString *reason)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(table.Cells().size()));
    for (const TBlockCell &cell : table.Cells())
        bytes.append(char(cell.Orientation));
    return WriteAll(device, bytes.constData(), bytes.size()) ||
           Fail(reason, WriteFailureReason(device));
}

void AppendBlockTableSource(ChunkWriter &out, const TBlockTable &table, int32_t chipCount,
                            const TAppSettings &settings, bool withOrientations)
{
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    const bool oneByte = MapEntryBytes(settings, chipCount) == 1;
    const int32_t width = table.Width();
    const int32_t height = table.Height();
    // Cells of block n are stored row by row, so with width 2, row 1 column 0 is cell 2.
    const auto cell = [&](int32_t n, int32_t r, int32_t c) -> const TBlockCell & {
        return table.Block(n)[size_t(r) * size_t(width) + size_t(c)];
    };
    AppendCArray3(
        out, oneByte ? "BYTE" : "WORD", "metaTiles", table.Count(), height, width, oneByte ? 2 : 4,
        [&](int32_t n, int32_t r, int32_t c) { return CellEntry(cell(n, r, c), packed); });
    if (withOrientations)
        AppendCArray3(
            out, "BYTE", "metaAttr", table.Count(), height, width, 2,
            [&](int32_t n, int32_t r, int32_t c) { return uint32_t(cell(n, r, c).Orientation); });
}

// The summary line is reported in both cases, before either the separate files are staged or the
// same-file note is reported.
bool StageBlockTableOf(TOutputBatch &batch, const QString &mapPath, const TBlocksToWrite &blocks,
                       int32_t chipCount, const TAppSettings &settings, TFlipMode mapFlips,
                       QString *error)
{
    batch.Report << QCoreApplication::translate("BlockTableFile", "Blocks: %1 of %2 x %3 chips")
                        .arg(blocks.Table.Count())
                        .arg(blocks.Table.Width())
                        .arg(blocks.Table.Height());
    const QString tablePath = BlockTablePath(mapPath, settings);
    if (!tablePath.isEmpty())
        return StageBlockFiles(batch, tablePath, blocks.Table, chipCount, settings, mapFlips,
                               error);
    batch.Report << QCoreApplication::translate("BlockTableFile",
                                                "Block table: metaTiles in the same file");
    if (BlockTableHasOrientations(mapFlips, settings))
        batch.Report << QCoreApplication::translate(
            "BlockTableFile", "Block orientations: metaAttr in the same file");
    return true;
}

namespace {

// The orientation target is listed only when it will be written, so the batch expects the same
// files that StageBlockFiles opens.
TOutputTargets BlockTableTargets(const QString &tablePath, const TAppSettings &settings,
                                 TFlipMode mapFlips)
{
    TOutputTargets targets{{tablePath, QT_TRANSLATE_NOOP("OutputForms", "block table"), true}};
    if (BlockTableHasOrientations(mapFlips, settings))
        targets.push_back({BlockAttrPath(tablePath),
                           QT_TRANSLATE_NOOP("OutputForms", "block orientations"), true});
    return targets;
}

// The table alone, for a map whose blocks are given or cut here as the map array's writer does.
bool StageBlockTableForm(TOutputBatch &batch, const QString &tablePath, const TOutputSource &source,
                         QString *error)
{
    const TAppSettings &settings = source.Settings;
    if (source.Blocks)
        return StageBlockFiles(batch, tablePath, source.Blocks->Table, source.Sheet.ChipCount,
                               settings, source.Map.FlipMode, error);
    const QString refusal = BlocksRefusal(source.Map, settings);
    if (!refusal.isEmpty())
        return RefuseTable(error, tablePath, refusal);
    TBlockTable table(settings.BlockWidth, settings.BlockHeight);
    CutIntoBlocks(source.Map, table);
    return StageBlockFiles(batch, tablePath, table, source.Sheet.ChipCount, settings,
                           source.Map.FlipMode, error);
}

} // namespace

// Registers the table as the output form named blocks, which needs a map.
const TOutputForm BlockTableForm = {
    .Name = "blocks",
    .NeedsMap = true,
    .Targets = BlockTableTargets,
    .Stage = StageBlockTableForm,
};

} // namespace tessellor
