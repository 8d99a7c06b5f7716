/*
 * Turns a picture into console tiles and the sub-palettes they draw from. For a full-colour
 * picture, TPaletteCensus reads each TileSide cell, cuts its colours to the hardware's channel
 * bits, leaves out colour 0 (the backdrop) and keeps each distinct colour set once; Pack then lays
 * the sets into sub-palettes, either packing afresh or adding to a start palette without moving
 * its entries. For an indexed picture, IndexedCells takes the colour table as the palette and
 * checks that each cell draws from one block of Entries colours. MakeConsoleCells picks the path
 * and fills TConsoleCells, whose Tile writes each cell as entry indices.
 */
#include "conversion/consolePalette.h"

#include "conversion/blockHash.h"
#include "conversion/chipSheet.h"
#include "conversion/palettePacking.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

namespace tessellor {

TConsolePalette ConsolePalette;

QString ColourName(uint32_t rgb)
{
    return QLatin1Char('#') + BlankColourText(rgb);
}

// Counts the picture colours that land on an already counted colour once cut to the hardware's
// channel bits: three colours, two of which differ only in bits the hardware drops, give two cut
// colours and a result of 1. Zero when Form has no hardware.
int32_t TConsolePalette::Merged() const
{
    const TConsoleHardware *hardware = ConsoleHardwareFor(Form);
    if (!hardware)
        return 0;
    std::vector<uint32_t> cut;
    cut.reserve(PictureColours.size());
    for (const uint32_t rgb : PictureColours)
        cut.push_back(HardwareColour(rgb, hardware->ChannelBits));
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    return int32_t(PictureColours.size() - cut.size());
}

namespace {

// Marks an empty slot of the census's colour table. Every colour stored is masked to 24 bits, so
// its top byte is zero and it can never equal this marker.
constexpr uint32_t FreeColour = 0xFFFFFFFFu;

// An xor-then-multiply hash over whole 32-bit colours, with the length mixed in at the end. Equal
// sets hash alike; Add still compares the sets themselves, so a collision costs only a comparison.
uint64_t SetHash(const std::vector<uint32_t> &set)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint32_t colour : set) {
        hash ^= colour;
        hash *= 0x100000001B3ull;
    }
    return hash ^ set.size();
}

// The colours named in a message: the first sixteen, then how many more.
QString ColourList(const std::vector<uint32_t> &colours)
{
    QStringList names;
    // At most sixteen names: twenty colours give sixteen names followed by " and 4 more".
    for (size_t i = 0; i < colours.size() && i < 16; ++i)
        names << ColourName(colours[i]);
    QString text = names.join(QStringLiteral(", "));
    if (colours.size() > 16)
        text += QCoreApplication::translate("ConsolePalette", " and %1 more")
                    .arg(qsizetype(colours.size() - 16));
    return text;
}

// The part of cell (c, r) inside the picture, in pixels.
struct TCellRect
{
    // X1 and Y1 are exclusive.
    int X0, Y0, X1, Y1;
};
TCellRect CellRect(const QImage &picture, int32_t c, int32_t r)
{
    // Edge cells are clipped to the picture, so they can be narrower or shorter than TileSide:
    // with a side of 8 and a width of 20, column 2 spans x from 16 to 20.
    return {c * TileSide, r * TileSide, std::min(c * TileSide + TileSide, picture.width()),
            std::min(r * TileSide + TileSide, picture.height())};
}

QString CellText(int32_t c, int32_t r, const QString &label)
{
    if (label.isEmpty())
        return QCoreApplication::translate("ConsolePalette", "cell (%1, %2)").arg(c).arg(r);
    return QCoreApplication::translate("ConsolePalette", "cell (%1, %2) of \"%3\"")
        .arg(c)
        .arg(r)
        .arg(label);
}

// Stores the text only when refusal is non-null, and always returns false, so that callers can end
// with return Refuse(...).
bool Refuse(QString *refusal, const QString &text)
{
    if (refusal)
        *refusal = text;
    return false;
}

// The sub-palette that holds a set: the lowest whose colours (colour 0 aside) include it all.
int32_t HoldingPalette(const std::vector<std::vector<uint32_t>> &sorted,
                       const std::vector<uint32_t> &set)
{
    // std::includes needs both ranges sorted; SortedPalettes and the census keep them so. An empty
    // set is included in every sub-palette and gets 0; the result is -1 only when no sub-palette
    // holds the set.
    for (size_t p = 0; p < sorted.size(); ++p) {
        if (std::includes(sorted[p].begin(), sorted[p].end(), set.begin(), set.end()))
            return int32_t(p);
    }
    return -1;
}

// Each sub-palette's colours besides colour 0, sorted, to look sets up in.
std::vector<std::vector<uint32_t>> SortedPalettes(const TConsolePalette &palette)
{
    std::vector<std::vector<uint32_t>> sorted(size_t(palette.Count()));
    for (int32_t p = 0; p < palette.Count(); ++p) {
        // A sub-palette without a Used entry counts as holding colour 0 alone, which gives it an
        // empty list; first + 1 skips colour 0 at the start of each block of Entries.
        const int32_t used = size_t(p) < palette.Used.size() ? palette.Used[size_t(p)] : 1;
        const auto first = palette.Colours.begin() + ptrdiff_t(p) * palette.Entries;
        sorted[size_t(p)].assign(first + 1, first + used);
        std::sort(sorted[size_t(p)].begin(), sorted[size_t(p)].end());
    }
    return sorted;
}

} // namespace

TPaletteCensus::TPaletteCensus(const TAppSettings &settings)
    : depth(ConsoleDepthOf(settings))
{
    const int32_t bits = depth.Hardware ? depth.Hardware->ChannelBits : 8;
    // ColourZero takes precedence over the blank colour; with neither given, the backdrop stays
    // unknown until UseBackdrop or the first picture's top-left pixel in Add sets it.
    if (settings.ColourZeroGiven) {
        backdrop = HardwareColour(settings.ColourZero & 0xFFFFFFu, bits);
        backdropKnown = true;
    } else if (settings.BlankChip) {
        backdrop = HardwareColour(settings.BlankColour & 0xFFFFFFu, bits);
        backdropKnown = true;
    }
    // The size must stay a power of two, because NoteColour wraps positions with a mask; growth
    // only ever doubles it.
    colourTable.assign(1024, FreeColour);
}

void TPaletteCensus::UseBackdrop(uint32_t rgb)
{
    // Overrides whatever the settings gave, so that a palette already in use keeps its colour 0.
    backdrop = rgb;
    backdropKnown = true;
}

void TPaletteCensus::NoteColour(uint32_t rgb)
{
    const size_t mask = colourTable.size() - 1;
    // Open addressing with linear probing: the start slot comes from a multiplicative hash of the
    // colour, and a probe steps to the next slot, wrapping at the end.
    size_t at = size_t((rgb * 0x9E3779B1u) >> 8) & mask;
    while (colourTable[at] != FreeColour) {
        if (colourTable[at] == rgb)
            return;
        at = (at + 1) & mask;
    }
    colourTable[at] = rgb;
    // The table is kept at most half full: with 1024 slots, the 513th colour gives 1026 > 1024 and
    // the table grows to 2048 slots.
    if (++coloursHeld * 2 <= colourTable.size())
        return;
    std::vector<uint32_t> old(colourTable.size() * 2, FreeColour);
    old.swap(colourTable);
    // The count restarts because each colour is counted again as it is re-inserted into the
    // doubled table; that re-insertion cannot grow the table a second time.
    coloursHeld = 0;
    for (const uint32_t colour : old) {
        if (colour != FreeColour)
            NoteColour(colour);
    }
}

std::vector<uint32_t> TPaletteCensus::PictureColours() const
{
    std::vector<uint32_t> colours;
    // Full 24-bit colours as read, not cut to channel bits, sorted.
    colours.reserve(coloursHeld);
    for (const uint32_t colour : colourTable) {
        if (colour != FreeColour)
            colours.push_back(colour);
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

QString TPaletteCensus::CellName(const TFirstCell &cell) const
{
    return CellText(cell.Column, cell.Row, labels[size_t(cell.Label)]);
}

bool TPaletteCensus::Add(const QImage &picture, const QString &label, QString *refusal)
{
    // depth.Hardware is dereferenced without a check, so the census must be built from settings
    // that name a hardware form; MakeConsoleCells refuses before this otherwise.
    const int32_t bits = depth.Hardware->ChannelBits;
    // A mask of the channel bits the hardware keeps, applied with & to cut each pixel colour.
    const uint32_t keep = HardwareColour(0xFFFFFFu, bits);
    if (!backdropKnown && !picture.isNull()) {
        backdrop = ReadPixel(picture, 0, 0) & keep;
        backdropKnown = true;
    }
    // The label's index goes into firstCells, so that a later refusal can name the picture its set
    // came from.
    const auto labelIndex = int32_t(labels.size());
    labels.push_back(label);
    const int32_t columns = CellsCovering(picture.width(), TileSide);
    const int32_t rows = CellsCovering(picture.height(), TileSide);
    // Both per-cell lists describe only the picture of the latest Add and are replaced by each
    // call.
    lastCells.assign(size_t(columns) * size_t(rows), -1);
    lastSame.assign(lastCells.size(), -1);
    // Most cells repeat earlier ones: a cell of the same pixels as an earlier one (whole cells
    // only) takes its set without being read again.
    BlockHashFunction hashBlock = HashBlock;
    BlockSameFunction sameBlock = SameBlock;
    ChooseBlockFunctions(TileSide, TileSide, hashBlock, sameBlock);
    std::unordered_map<uint64_t, int32_t> firstByHash;
    firstByHash.reserve(1024);
    const uchar *pixels = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();
    // Address of a cell's top-left pixel, assuming four bytes a pixel; it is used only for whole
    // cells.
    const auto cellBits = [&](int32_t cell) {
        return pixels + qsizetype(cell / columns) * TileSide * stride +
               qsizetype(cell % columns) * TileSide * 4;
    };
    std::vector<uint32_t> raw, cut;
    raw.reserve(TileSide * TileSide);
    cut.reserve(TileSide * TileSide);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t cell = r * columns + c;
            const TCellRect in = CellRect(picture, c, r);
            // A cell stands for itself unless an earlier cell of identical pixels is found below.
            lastSame[size_t(cell)] = cell;
            // Only whole cells are hashed; clipped edge cells are always read pixel by pixel.
            if (in.X1 - in.X0 == TileSide && in.Y1 - in.Y0 == TileSide) {
                const uint64_t hash = hashBlock(cellBits(cell), stride, TileSide, TileSide);
                const auto [at, added] = firstByHash.emplace(hash, cell);
                // A matching hash alone is not taken as proof: sameBlock compares the pixels. On a
                // collision with different pixels, the cell is read normally and the hash keeps
                // pointing at the first cell.
                if (!added && sameBlock(cellBits(cell), stride, cellBits(at->second), stride,
                                        TileSide, TileSide)) {
                    lastSame[size_t(cell)] = at->second;
                    // The earlier cell belongs to this picture and has already been given a set,
                    // so its index can be copied.
                    lastCells[size_t(cell)] = lastCells[size_t(at->second)];
                    continue;
                }
            }
            raw.clear();
            // Skipping a run of the pixel just seen avoids the linear search on flat areas; raw
            // ends with each distinct pixel colour once.
            uint32_t previous = FreeColour;
            for (int y = in.Y0; y < in.Y1; ++y) {
                const auto *row = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
                for (int x = in.X0; x < in.X1; ++x) {
                    const uint32_t v = row[x] & 0x00FFFFFFu;
                    if (v == previous)
                        continue;
                    previous = v;
                    if (std::find(raw.begin(), raw.end(), v) == raw.end())
                        raw.push_back(v);
                }
            }
            cut.clear();
            for (const uint32_t v : raw) {
                // Every distinct colour is noted at full 24 bits, the backdrop included, before
                // cutting.
                NoteColour(v);
                // Distinct colours can cut to the same hardware colour, so the set is sorted and
                // made unique below; any colour that cuts to the backdrop is left out because
                // entry 0 holds it.
                if ((v & keep) != backdrop)
                    cut.push_back(v & keep);
            }
            std::sort(cut.begin(), cut.end());
            cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
            // One entry of each sub-palette is colour 0: with 16 entries, a cell of 16 colours
            // besides the backdrop is refused. The sets found earlier in this picture stay in the
            // census.
            if (int32_t(cut.size()) > depth.Entries - 1)
                return Refuse(
                    refusal,
                    QCoreApplication::translate(
                        "ConsolePalette",
                        "%1 holds %2 colours besides colour 0 (%3): %4; a sub-palette of %5 bits "
                        "a pixel holds %6.")
                        .arg(CellText(c, r, label))
                        .arg(qsizetype(cut.size()))
                        .arg(ColourName(backdrop), ColourList(cut))
                        .arg(depth.Bits)
                        .arg(depth.Entries - 1));
            const uint64_t setHash = SetHash(cut);
            int32_t set = -1;
            // Sets with equal hashes are compared in full; a new set takes the next index and
            // records its first cell for messages.
            for (auto [it, end] = byHash.equal_range(setHash); it != end && set < 0; ++it) {
                if (sets[size_t(it->second)] == cut)
                    set = it->second;
            }
            if (set < 0) {
                set = int32_t(sets.size());
                sets.push_back(cut);
                firstCells.push_back({labelIndex, c, r});
                byHash.emplace(setHash, set);
            }
            lastCells[size_t(cell)] = set;
        }
    }
    return true;
}

bool TPaletteCensus::Pack(const TConsolePalette &start, TConsolePalette *result,
                          QString *refusal) const
{
    const int32_t entries = depth.Entries;
    TConsolePalette palette = start;
    // An empty start means nothing is stored yet, so the sets are packed afresh into at most
    // depth.Palettes sub-palettes of entries - 1 colours.
    if (palette.Empty()) {
        palette.Form = depth.Hardware->Form;
        palette.Bits = depth.Bits;
        palette.Entries = entries;
        palette.Indexed = false;
        palette.Colours.clear();
        palette.Used.clear();
        const TPalettePacking packing = PackPalettes(sets, entries - 1, depth.Palettes);
        if (!packing.Packed) {
            // FirstUnplaced is clamped to 0 before it indexes firstCells and sets.
            const auto unplaced = size_t(std::max(packing.FirstUnplaced, 0));
            return Refuse(
                refusal,
                QCoreApplication::translate(
                    "ConsolePalette",
                    "the colours of %1 (%2) do not fit, with those of the cells before it, into "
                    "%3 sub-palettes of %4 colours besides colour 0 (%5).")
                    .arg(CellName(firstCells[unplaced]), ColourList(sets[unplaced]))
                    .arg(depth.Palettes)
                    .arg(entries - 1)
                    .arg(ColourName(backdrop)));
        }
        // At least one sub-palette is made even without any sets, so that colour 0 exists; each
        // block begins with the backdrop, and its unused entries stay 0.
        const size_t count = std::max<size_t>(packing.Palettes.size(), 1);
        palette.Colours.assign(count * size_t(entries), 0);
        palette.Used.assign(count, 1);
        for (size_t p = 0; p < count; ++p) {
            palette.Colours[p * size_t(entries)] = backdrop;
            if (p >= packing.Palettes.size())
                continue;
            const TColourSet &colours = packing.Palettes[p];
            std::copy(colours.begin(), colours.end(),
                      palette.Colours.begin() + ptrdiff_t(p * size_t(entries) + 1));
            // Used counts colour 0 too.
            palette.Used[p] = int32_t(colours.size()) + 1;
        }
    } else {
        // The colours of tiles already stored stay where they are: a set no sub-palette holds
        // takes the one it adds fewest colours to and fits, else a new one; largest sets first.
        std::vector<std::vector<uint32_t>> sorted = SortedPalettes(palette);
        std::vector<int32_t> unplaced;
        for (size_t s = 0; s < sets.size(); ++s) {
            if (HoldingPalette(sorted, sets[s]) < 0)
                unplaced.push_back(int32_t(s));
        }
        // The stable sort keeps census order among sets of equal size.
        std::stable_sort(unplaced.begin(), unplaced.end(), [this](int32_t a, int32_t b) {
            return sets[size_t(a)].size() > sets[size_t(b)].size();
        });
        for (const int32_t s : unplaced) {
            const std::vector<uint32_t> &set = sets[size_t(s)];
            // A set placed earlier in this loop may have added every colour this one needs.
            if (HoldingPalette(sorted, set) >= 0)
                continue;
            int32_t best = -1;
            size_t bestAdded = 0;
            for (size_t p = 0; p < sorted.size(); ++p) {
                size_t added = 0;
                for (const uint32_t colour : set)
                    added += !std::binary_search(sorted[p].begin(), sorted[p].end(), colour);
                // The set fits when the colours held, plus colour 0, plus those added stay within
                // entries: with 16 entries, 12 held and 3 added give 16 and fit. Only a strictly
                // smaller count replaces best, so the lowest sub-palette wins ties.
                if (int32_t(sorted[p].size() + 1 + added) <= entries &&
                    (best < 0 || added < bestAdded)) {
                    best = int32_t(p);
                    bestAdded = added;
                }
            }
            if (best < 0) {
                // No sub-palette has room and no further one is allowed.
                if (palette.Count() >= depth.Palettes)
                    return Refuse(refusal,
                                  QCoreApplication::translate(
                                      "ConsolePalette",
                                      "the colours of %1 (%2) fit none of the %3 sub-palettes of "
                                      "the tiles before it, which leave no room for them.")
                                      .arg(CellName(firstCells[size_t(s)]), ColourList(set))
                                      .arg(palette.Count()));
                // A new sub-palette starts as colour 0 alone, using the start palette's backdrop.
                best = palette.Count();
                palette.Colours.resize(palette.Colours.size() + size_t(entries), 0);
                palette.Colours[size_t(best) * size_t(entries)] = palette.Backdrop();
                palette.Used.push_back(1);
                sorted.emplace_back();
            }
            std::vector<uint32_t> &held = sorted[size_t(best)];
            for (const uint32_t colour : set) {
                if (std::binary_search(held.begin(), held.end(), colour))
                    continue;
                int32_t &used = palette.Used[size_t(best)];
                // New colours go after the used entries; entries already there never move, so
                // tiles stored earlier keep their indices.
                palette.Colours[size_t(best) * size_t(entries) + size_t(used)] = colour;
                ++used;
                held.insert(std::upper_bound(held.begin(), held.end(), colour), colour);
            }
        }
    }
    // The union of this census's colours and those recorded in start, sorted and unique.
    std::vector<uint32_t> colours = PictureColours();
    colours.insert(colours.end(), start.PictureColours.begin(), start.PictureColours.end());
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    palette.PictureColours = std::move(colours);
    *result = std::move(palette);
    return true;
}

// Writes each pixel's entry index as 0xFF000000 | index into an RGB32 image, not a colour. The
// tile is reused when its size and format already match.
void TConsoleCells::Tile(const QImage &picture, int32_t c, int32_t r, QImage *tile) const
{
    const TCellRect in = CellRect(picture, c, r);
    const QSize size(in.X1 - in.X0, in.Y1 - in.Y0);
    if (tile->size() != size || tile->format() != QImage::Format_RGB32)
        *tile = QImage(size, QImage::Format_RGB32);
    if (!Indices.isNull()) {
        for (int y = in.Y0; y < in.Y1; ++y) {
            const uchar *from = Indices.constScanLine(y);
            auto *to = reinterpret_cast<uint32_t *>(tile->scanLine(y - in.Y0));
            for (int x = in.X0; x < in.X1; ++x)
                to[x - in.X0] = 0xFF000000u | uint32_t(from[x] % Entries);
        }
        return;
    }
    // CellSets is row-major, Columns cells a row.
    const TSetEntries &set = Sets[size_t(CellSets[size_t(r) * size_t(Columns) + size_t(c)])];
    const size_t n = set.Colours.size();
    for (int y = in.Y0; y < in.Y1; ++y) {
        const auto *from = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
        auto *to = reinterpret_cast<uint32_t *>(tile->scanLine(y - in.Y0));
        for (int x = in.X0; x < in.X1; ++x) {
            const uint32_t v = from[x] & Keep;
            uint32_t entry = 0;
            // Backdrop pixels get entry 0. The other colours of the cell, cut by Keep as Add cut
            // them, make up its set, so lower_bound lands on the colour itself.
            if (v != Backdrop) {
                const size_t i =
                    size_t(std::lower_bound(set.Colours.begin(), set.Colours.end(), v) -
                           set.Colours.begin());
                entry = i < n ? set.Entries[i] : 0;
            }
            to[x - in.X0] = 0xFF000000u | entry;
        }
    }
}

namespace {

// Takes the indexed picture's colour table as the palette, cut to the hardware's channel bits, in
// blocks of entries colours, and checks that each cell draws from one block.
bool IndexedCells(const QImage &picture, const QImage &indices, const TConsolePalette &start,
                  const TAppSettings &settings, const TConsoleDepth &depth, TConsoleCells *cells,
                  QString *refusal)
{
    const int32_t entries = depth.Entries;
    const int32_t bits = depth.Hardware->ChannelBits;
    const QList<QRgb> table = indices.colorTable();
    const auto size = int32_t(table.size());
    // The blocks needed to cover the table, capped at the sub-palettes allowed: a 40-colour table
    // with 16 entries gives 3.
    const int32_t blocks = std::min(CellsCovering(size, entries), depth.Palettes);
    TConsolePalette palette;
    palette.Form = depth.Hardware->Form;
    palette.Bits = depth.Bits;
    palette.Entries = entries;
    palette.Indexed = true;
    palette.Colours.assign(size_t(std::max(blocks, 1)) * size_t(entries), 0);
    // Every entry of every block counts as used: an indexed palette is taken whole.
    palette.Used.assign(size_t(std::max(blocks, 1)), entries);
    // Table colours beyond the capped blocks are left out of both the palette and PictureColours.
    for (int32_t i = 0; i < size && i < int32_t(palette.Colours.size()); ++i) {
        palette.Colours[size_t(i)] = HardwareColour(table[i] & 0xFFFFFFu, bits);
        palette.PictureColours.push_back(table[i] & 0xFFFFFFu);
    }
    std::sort(palette.PictureColours.begin(), palette.PictureColours.end());
    palette.PictureColours.erase(
        std::unique(palette.PictureColours.begin(), palette.PictureColours.end()),
        palette.PictureColours.end());
    // Tiles already stored keep their indices only when the palette is identical.
    if (!start.Empty() && start.Colours != palette.Colours)
        return Refuse(refusal, QCoreApplication::translate(
                                   "ConsolePalette",
                                   "its palette is not the one of the tiles before it, and "
                                   "pictures whose tiles share one palette must share their "
                                   "palette too."));
    // The blank chip is a tile of colour 0, so the blank colour cut to channel bits must equal
    // entry 0.
    if (settings.BlankChip &&
        HardwareColour(settings.BlankColour & 0xFFFFFFu, bits) != palette.Backdrop())
        return Refuse(
            refusal,
            QCoreApplication::translate("ConsolePalette",
                                        "the blank colour %1 is not colour 0 of the picture's "
                                        "palette (%2), and the blank chip is a tile of "
                                        "colour 0.")
                .arg(ColourName(settings.BlankColour & 0xFFFFFFu), ColourName(palette.Backdrop())));

    const int32_t columns = CellsCovering(picture.width(), TileSide);
    const int32_t rows = CellsCovering(picture.height(), TileSide);
    std::vector<uint8_t> palettes(size_t(columns) * size_t(rows), 0);
    const auto blockText = [entries](int32_t b) {
        return QCoreApplication::translate("ConsolePalette", "%1 (entries %2 to %3)")
            .arg(b)
            .arg(b * entries)
            .arg(b * entries + entries - 1);
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const TCellRect in = CellRect(picture, c, r);
            int32_t block = -1;
            for (int y = in.Y0; y < in.Y1; ++y) {
                const uchar *from = indices.constScanLine(y);
                for (int x = in.X0; x < in.X1; ++x) {
                    const int32_t index = from[x];
                    if (index >= size)
                        return Refuse(refusal, QCoreApplication::translate(
                                                   "ConsolePalette",
                                                   "pixel (%1, %2) names colour %3, but the "
                                                   "picture's palette holds %4 colours.")
                                                   .arg(x)
                                                   .arg(y)
                                                   .arg(index)
                                                   .arg(size));
                    // An index that is a multiple of entries is colour 0 of some block, which
                    // every tile may use.
                    if (index % entries == 0)
                        continue;
                    const int32_t b = index / entries;
                    // A tile draws from one block: with 16 entries, indices 3 and 20 fall in
                    // blocks 0 and 1 and are refused together.
                    if (block >= 0 && b != block)
                        return Refuse(
                            refusal,
                            QCoreApplication::translate(
                                "ConsolePalette",
                                "%1 takes colours from sub-palettes %2 and %3, and a "
                                "tile takes them from one.")
                                .arg(CellText(c, r, QString()), blockText(block), blockText(b)));
                    block = b;
                }
            }
            // A block of -1 means the cell uses colour 0 only and passes.
            if (block >= depth.Palettes)
                return Refuse(refusal,
                              QCoreApplication::translate(
                                  "ConsolePalette", "%1 takes its colours from sub-palette %2, "
                                                    "but only %3 sub-palettes are allowed.")
                                  .arg(CellText(c, r, QString()), blockText(block))
                                  .arg(depth.Palettes));
            // A cell of colour 0 only is given sub-palette 0.
            palettes[size_t(r) * size_t(columns) + size_t(c)] = uint8_t(std::max(block, 0));
        }
    }
    *cells = TConsoleCells();
    cells->Palette = std::move(palette);
    cells->Columns = columns;
    cells->Palettes = std::move(palettes);
    cells->Indices = indices;
    cells->Entries = entries;
    return true;
}

bool PackedCells(const QImage &picture, const TConsolePalette &start, const TAppSettings &settings,
                 const TConsoleDepth &depth, TConsoleCells *cells, QString *refusal)
{
    // With a start palette, its colour 0 replaces the backdrop the settings or the picture would
    // give.
    TPaletteCensus census(settings);
    if (!start.Empty())
        census.UseBackdrop(start.Backdrop());
    TConsolePalette palette;
    if (!census.Add(picture, QString(), refusal) || !census.Pack(start, &palette, refusal))
        return false;
    const int32_t bits = depth.Hardware->ChannelBits;
    if (settings.BlankChip &&
        HardwareColour(settings.BlankColour & 0xFFFFFFu, bits) != palette.Backdrop())
        return Refuse(
            refusal,
            QCoreApplication::translate("ConsolePalette",
                                        "the blank colour %1 is not colour 0 of the tiles' "
                                        "palette (%2), and the blank chip is a tile of "
                                        "colour 0.")
                .arg(ColourName(settings.BlankColour & 0xFFFFFFu), ColourName(palette.Backdrop())));

    // Each set's sub-palette, the lowest that holds it, and its colours' entries there.
    const std::vector<std::vector<uint32_t>> sorted = SortedPalettes(palette);
    // Set indices of this picture's cells from the one Add above; identical cells share an index.
    const std::vector<int32_t> &cellSets = census.LastCells();
    int32_t setCount = 0;
    // Sets are numbered from 0 in the order found, so the highest index plus one counts them.
    for (const int32_t set : cellSets)
        setCount = std::max(setCount, set + 1);
    std::vector<TConsoleCells::TSetEntries> sets;
    sets.resize(size_t(setCount));
    std::vector<uint8_t> setPalettes(size_t(setCount), 0);
    for (int32_t set = 0; set < setCount; ++set) {
        TConsoleCells::TSetEntries &e = sets[size_t(set)];
        e.Colours = census.SetColours(set);
        // A set that no sub-palette holds falls back to sub-palette 0.
        const int32_t p = std::max(HoldingPalette(sorted, e.Colours), 0);
        setPalettes[size_t(set)] = uint8_t(p);
        const auto first = palette.Colours.begin() + ptrdiff_t(p) * palette.Entries;
        const auto end = first + palette.Used[size_t(p)];
        for (const uint32_t colour : e.Colours)
            e.Entries.push_back(uint8_t(std::find(first + 1, end, colour) - first));
    }
    *cells = TConsoleCells();
    cells->Columns = CellsCovering(picture.width(), TileSide);
    cells->Palettes.resize(cellSets.size());
    for (size_t cell = 0; cell < cellSets.size(); ++cell)
        cells->Palettes[cell] = setPalettes[size_t(cellSets[cell])];
    cells->Same = census.LastSame();
    cells->CellSets = cellSets;
    cells->Sets = std::move(sets);
    // Keep and Backdrop let Tile cut and compare pixels in the same way Add did.
    cells->Keep = HardwareColour(0xFFFFFFu, bits);
    cells->Backdrop = palette.Backdrop();
    cells->Palette = std::move(palette);
    return true;
}

} // namespace

bool MakeConsoleCells(const QImage &picture, const QImage &indices, const TConsolePalette &start,
                      const TAppSettings &settings, TConsoleCells *cells, QString *refusal)
{
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    // Fewer than two entries leave no room beside colour 0.
    if (!depth.Hardware || depth.Entries < 2)
        return Refuse(refusal, ConsoleSettingsRefusal(settings).Reason);
    // Tiles already stored must share the hardware form and bit depth.
    if (!start.Empty() && (start.Form != depth.Hardware->Form || start.Bits != depth.Bits))
        return Refuse(refusal,
                      QCoreApplication::translate(
                          "ConsolePalette",
                          "the chips on the sheet are tiles of another form or depth than %1 "
                          "tiles of %2 bits a pixel; convert without keeping the sheet.")
                          .arg(QLatin1String(depth.Hardware->Name))
                          .arg(depth.Bits));
    // indices counts only as an 8-bit indexed picture of exactly the picture's size; otherwise it
    // is ignored and the picture is packed from its full colours.
    const bool indexed = !indices.isNull() && indices.format() == QImage::Format_Indexed8 &&
                         indices.size() == picture.size();
    // Tiles that share one palette must all come from indexed pictures or all from full-colour
    // ones.
    if (!start.Empty() && start.Indexed != indexed)
        return Refuse(
            refusal, start.Indexed
                         ? QCoreApplication::translate(
                               "ConsolePalette",
                               "it is a full-colour picture, and the tiles before it take the "
                               "palette of an indexed picture; pictures whose tiles share one "
                               "palette must all be indexed with that palette, or all full-colour.")
                         : QCoreApplication::translate(
                               "ConsolePalette",
                               "it is an indexed picture, and the tiles before it are packed "
                               "from full colours; pictures whose tiles share one palette must "
                               "all be indexed with that palette, or all full-colour."));
    return indexed ? IndexedCells(picture, indices, start, settings, depth, cells, refusal)
                   : PackedCells(picture, start, settings, depth, cells, refusal);
}

} // namespace tessellor
