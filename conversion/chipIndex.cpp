#include "conversion/chipIndex.h"

#include "conversion/blockHash.h"
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessellor {
namespace {

// Eight bytes, so that the table stays in the cache, holding the first slot of its chain, which
// is mostly the only one: a search reads the table and then the chip. Two hashes that share a tag
// share a chain, which stays in slot order; every slot is confirmed pixel by pixel anyway.
struct Entry
{
    uint32_t tag;
    int32_t slot; // the lowest slot with this tag, -1 for a free entry
};

struct Node
{
    int32_t slot;
    int32_t next; // the node of the next slot with the same tag, or -1
};

inline uint32_t Tag(uint64_t hash)
{
    return uint32_t(hash ^ (hash >> 32));
}

// True when the cell holds the chip drawn in orientation o, RGB values compared; the source pixels
// lie at the byte offsets `from` of the chip (row by row over the cell), or, without them (a large
// chip), where OrientedSource puts them.
bool SameOriented(const uchar *cell, qsizetype cellStride, const uchar *chip, qsizetype chipStride,
                  int width, int height, uint8_t o)
{
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(cell + y * cellStride);
        for (int x = 0; x < width; ++x) {
            const TChipPoint from = OrientedSource(o, x, y, width, height);
            uint32_t want;
            std::memcpy(&want, chip + from.Y * chipStride + qsizetype(from.X) * 4, 4);
            if (((row[x] ^ want) & 0x00FFFFFFu) != 0)
                return false;
        }
    }
    return true;
}
bool SameOriented(const uchar *cell, qsizetype cellStride, const uchar *chip, const qsizetype *from,
                  int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(cell + y * cellStride);
        for (int x = 0; x < width; ++x, ++from) {
            uint32_t want;
            std::memcpy(&want, chip + *from, 4);
            if (((row[x] ^ want) & 0x00FFFFFFu) != 0)
                return false;
        }
    }
    return true;
}

// The sheet the cells are matched against: the tiles with console tiles, else the chip sheet.
const QImage &Sheet()
{
    return TileSheet.isNull() ? ChipSheet : TileSheet;
}

// With flips the oriented sources of a chip are kept in tables (byte offsets) for chips of up to
// TablePixels pixels; larger chips (few cells) work them out pixel by pixel.
constexpr size_t TablePixels = size_t(1) << 16;

struct ChipIndexState
{
    // What the index was built for; any difference means it must be built anew.
    qint64 sheetKey = 0;
    int32_t chipWidth = 0, chipHeight = 0, chipsAcross = 0, chipsDown = 0;
    TFlipMode flipMode = FlipNone;
    TFlipMode requestedFlipMode = FlipNone;
    int32_t indexedUpTo = 0; // slots below this have been considered
    bool valid = false;
    // The sheet has the size the geometry gives, so every slot lies wholly on it or wholly off.
    bool sheetFits = false;
    const uchar *sheetBits = nullptr;
    qsizetype sheetStride = 0;
    BlockHashFunction hashBlock = HashBlock;
    BlockSameFunction sameBlock = SameBlock;

    std::vector<Entry> table; // open addressing, size a power of two
    // By table entry: the node of the chain's second slot (read only when the first is not the
    // cell's chip) and of its last, -1 for none and for the entry's own slot.
    std::vector<int32_t> more;
    std::vector<int32_t> tails;
    // The chains: a slot once under its hash, or with flips once under the hash of each distinct
    // way it can be seen in a cell (its allowed orientations), so that a cell is hashed as it
    // stands and only a chip's real mirrors and turns share its chains.
    std::vector<Node> nodes;
    std::vector<qsizetype> where; // by slot: byte offset of its top-left pixel on the sheet
    // With flips, by orientation: the byte offset in a chip on the sheet of each cell pixel.
    std::array<std::vector<qsizetype>, 8> sources;
    std::vector<uint32_t> oriented; // with flips: a chip as a cell holding it in one orientation
    // With flips, by slot: the tag of each orientation, so that a search compares a chip only in
    // the orientations that can equal the cell.
    std::vector<std::array<uint32_t, 8>> orientedTags;
    int32_t used = 0;

    void Clear()
    {
        table.assign(1024, Entry{0, -1});
        more.assign(1024, -1);
        tails.assign(1024, -1);
        nodes.clear();
        where.clear();
        orientedTags.clear();
        used = 0;
        indexedUpTo = 0;
        chipWidth = AppSettings.ChipWidth;
        chipHeight = AppSettings.ChipHeight;
        chipsAcross = AppSettings.ChipsAcross;
        chipsDown = AppSettings.ChipsDown;
        // Turning needs square chips; the run refuses the rest, and any other user of the index
        // gets the mirrors only.
        requestedFlipMode = AppSettings.FlipMode;
        flipMode = AppSettings.FlipMode == FlipAll && chipWidth != chipHeight
                       ? FlipMirror
                       : std::clamp(AppSettings.FlipMode, FlipNone, FlipAll);
        ChooseBlockFunctions(chipWidth, chipHeight, hashBlock, sameBlock);
        oriented.clear();
        for (auto &offsets : sources)
            offsets.clear(); // for the new geometry
        sheetFits = int64_t(Sheet().width()) == int64_t(chipWidth) * chipsAcross &&
                    int64_t(Sheet().height()) == int64_t(chipHeight) * chipsDown;
        NoteSheet();
        valid = true;
    }

    void NoteSheet()
    {
        sheetKey = Sheet().cacheKey();
        sheetBits = Sheet().constBits();
        const qsizetype stride = Sheet().bytesPerLine();
        const bool tabled =
            flipMode != FlipNone && size_t(chipWidth) * size_t(chipHeight) <= TablePixels;
        const bool stale = tabled && (stride != sheetStride || sources[0].empty());
        sheetStride = stride;
        if (stale) {
            for (auto &offsets : sources)
                offsets.clear();
            for (const uint8_t o : AllowedOrientations(flipMode)) {
                for (int y = 0; y < chipHeight; ++y) {
                    for (int x = 0; x < chipWidth; ++x) {
                        const TChipPoint from = OrientedSource(o, x, y, chipWidth, chipHeight);
                        sources[o].push_back(from.Y * sheetStride + qsizetype(from.X) * 4);
                    }
                }
            }
        }
    }

    bool InStep() const
    {
        return valid && sheetKey == Sheet().cacheKey() && chipWidth == AppSettings.ChipWidth &&
               chipHeight == AppSettings.ChipHeight && chipsAcross == AppSettings.ChipsAcross &&
               chipsDown == AppSettings.ChipsDown && AppSettings.FlipMode == requestedFlipMode &&
               indexedUpTo <= ChipCount;
    }

    size_t Probe(uint32_t tag) const
    {
        const size_t mask = table.size() - 1;
        size_t i = size_t(tag) & mask;
        while (table[i].slot >= 0 && table[i].tag != tag)
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<Entry> old;
        std::vector<int32_t> oldMore, oldTails;
        old.swap(table);
        oldMore.swap(more);
        oldTails.swap(tails);
        table.assign(old.size() * 2, Entry{0, -1});
        more.assign(table.size(), -1);
        tails.assign(table.size(), -1);
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i].slot >= 0) {
                const size_t at = Probe(old[i].tag);
                table[at] = old[i];
                more[at] = oldMore[i];
                tails[at] = oldTails[i];
            }
        }
    }

    // Slots are added in increasing order, so every chain runs from the lowest slot up; a slot
    // whose orientations share a tag (a symmetric chip) stands in that chain once.
    void Insert(uint32_t tag, int32_t k)
    {
        if (size_t(used + 1) * 2 > table.size())
            Grow();
        const size_t at = Probe(tag);
        Entry &e = table[at];
        if (e.slot < 0) {
            e = Entry{tag, k};
            more[at] = -1;
            tails[at] = -1;
            ++used;
            return;
        }
        const int32_t tail = tails[at];
        if ((tail < 0 ? e.slot : nodes[size_t(tail)].slot) == k)
            return;
        const auto node = int32_t(nodes.size());
        nodes.push_back(Node{k, -1});
        (tail < 0 ? more[at] : nodes[size_t(tail)].next) = node;
        tails[at] = node;
    }

    // Adds slot k, which lies wholly on the sheet (the caller makes sure).
    void Add(int32_t k)
    {
        if (size_t(k) >= where.size())
            where.resize(size_t(k) + 1, 0);
        const QPoint at = SlotPosition(k);
        where[size_t(k)] = at.y() * sheetStride + at.x() * 4;
        const uchar *chip = sheetBits + where[size_t(k)];
        if (flipMode == FlipNone) {
            Insert(Tag(hashBlock(chip, sheetStride, chipWidth, chipHeight)), k);
            return;
        }
        // The chip as a cell that holds it in orientation o would look, hashed as cells are.
        oriented.resize(size_t(chipWidth) * size_t(chipHeight));
        if (size_t(k) >= orientedTags.size())
            orientedTags.resize(size_t(k) + 1);
        const qsizetype rowBytes = qsizetype(chipWidth) * 4;
        for (const uint8_t o : AllowedOrientations(flipMode)) {
            uint32_t *to = oriented.data();
            if (!sources[o].empty()) {
                for (const qsizetype from : sources[o])
                    std::memcpy(to++, chip + from, 4);
            } else {
                for (int y = 0; y < chipHeight; ++y) {
                    for (int x = 0; x < chipWidth; ++x) {
                        const TChipPoint from = OrientedSource(o, x, y, chipWidth, chipHeight);
                        std::memcpy(to++, chip + from.Y * sheetStride + qsizetype(from.X) * 4, 4);
                    }
                }
            }
            const uint32_t tag = Tag(hashBlock(reinterpret_cast<const uchar *>(oriented.data()),
                                               rowBytes, chipWidth, chipHeight));
            orientedTags[size_t(k)][o] = tag;
            Insert(tag, k);
        }
    }

    void CatchUp()
    {
        if (!InStep())
            Clear();
        if (!sheetFits)
            return;
        // Only slots below the capacity lie on a sheet of the current geometry.
        const int32_t onSheet = std::min(ChipCount, chipsAcross * chipsDown);
        for (int32_t k = indexedUpTo; k < onSheet; ++k)
            Add(k);
        indexedUpTo = std::max(indexedUpTo, ChipCount);
    }
};

ChipIndexState Index;

// The ordered scan, for a sheet whose size no longer matches the chip geometry (settings changed
// since the last reset): slots may then straddle its edge, which the index does not model.
int32_t ScanForChip(const QImage &picture, int64_t x, int64_t y, uint8_t *orientation)
{
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    for (int32_t k = 0; k < ChipCount; ++k) {
        const QPoint at = SlotPosition(k);
        for (const uint8_t o : AllowedOrientations(Index.flipMode)) {
            bool same = true;
            for (int i = 0; i < cw && same; ++i) {
                for (int j = 0; j < ch && same; ++j) {
                    const TChipPoint from = OrientedSource(o, i, j, cw, ch);
                    same = ReadPixel(picture, int(std::min<int64_t>(x + i, INT32_MAX)),
                                     int(std::min<int64_t>(y + j, INT32_MAX))) ==
                           ReadPixel(Sheet(), at.x() + from.X, at.y() + from.Y);
                }
            }
            if (same) {
                *orientation = o;
                return k;
            }
        }
    }
    return -1;
}

} // namespace

void ResetChipIndex()
{
    Index.valid = false;
    Index.table.clear();
    Index.more.clear();
    Index.tails.clear();
    Index.nodes.clear();
    Index.where.clear();
}

int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r)
{
    uint8_t orientation = 0;
    return IndexedFindMatchingChip(picture, c, r, &orientation);
}

int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r, uint8_t *orientation)
{
    *orientation = 0;
    if (ChipCount <= 0)
        return -1;
    if (!Index.InStep() || Index.indexedUpTo < ChipCount) {
        if (AppSettings.ChipWidth < 1 || AppSettings.ChipHeight < 1 ||
            AppSettings.ChipsAcross < 1 || AppSettings.ChipsDown < 1)
            return -1;
        Index.CatchUp();
    }
    const int32_t cw = Index.chipWidth, ch = Index.chipHeight;
    const int64_t x = int64_t(c) * cw;
    const int64_t y = int64_t(r) * ch;
    if (!Index.sheetFits)
        return ScanForChip(picture, x, y, orientation);

    // With a sheet of the current geometry every slot lies wholly on it (below the capacity) or
    // wholly off it, where it reads InvalidColour everywhere.
    const int pictureWidth = picture.width(), pictureHeight = picture.height();
    if (x >= pictureWidth || y >= pictureHeight) {
        // A cell wholly outside the picture (a smaller one was loaded during the run) reads
        // InvalidColour everywhere too, and so equals the first slot off the sheet.
        const int32_t firstOff = Index.chipsAcross * Index.chipsDown;
        return firstOff < ChipCount ? firstOff : -1;
    }
    // A cell reaching beyond the picture mixes colours with InvalidColour: it equals no slot.
    if (x + cw > pictureWidth || y + ch > pictureHeight)
        return -1;

    const qsizetype stride = picture.bytesPerLine();
    const uchar *cell = picture.constBits() + y * stride + x * 4;
    // Every chip that equals the cell in some orientation was indexed under the cell's hash: one
    // lookup finds them all, in slot order, and each slot's orientations are tried in the
    // preferred order.
    const bool flips = Index.flipMode != FlipNone;
    const uint32_t tag = Tag(Index.hashBlock(cell, stride, cw, ch));
    const size_t at = Index.Probe(tag);
    for (int32_t k = Index.table[at].slot, n = -2; k >= 0 && k < ChipCount;) {
        const uchar *chip = Index.sheetBits + Index.where[size_t(k)];
        if (!flips) {
            if (Index.sameBlock(cell, stride, chip, Index.sheetStride, cw, ch))
                return k;
        } else {
            const std::array<uint32_t, 8> &tags = Index.orientedTags[size_t(k)];
            for (const uint8_t o : AllowedOrientations(Index.flipMode)) {
                if (tags[o] != tag)
                    continue;
                if (o == 0 ? Index.sameBlock(cell, stride, chip, Index.sheetStride, cw, ch)
                    : Index.sources[o].empty()
                        ? SameOriented(cell, stride, chip, Index.sheetStride, cw, ch, o)
                        : SameOriented(cell, stride, chip, Index.sources[o].data(), cw, ch)) {
                    *orientation = o;
                    return k;
                }
            }
        }
        if (n == -2)
            n = Index.more[at];
        if (n < 0)
            break;
        k = Index.nodes[size_t(n)].slot;
        n = Index.nodes[size_t(n)].next;
    }
    return -1;
}

void IndexStoredChip(int32_t k)
{
    // Only the run's own step is followed as it happens; anything else rebuilds on the next search.
    if (Index.valid && Index.sheetFits && k == Index.indexedUpTo && k == ChipCount) {
        Index.NoteSheet(); // the store may have moved the pixels (a shared sheet is copied)
        if (k < Index.chipsAcross * Index.chipsDown)
            Index.Add(k);
        Index.indexedUpTo = k + 1;
        // The run raises ChipCount to k + 1 before its next search; a search before that finds
        // the index ahead of ChipCount and builds it anew.
    } else {
        Index.valid = false;
    }
}

} // namespace tessellor
