#include "conversion/chipIndex.h"

#include "conversion/blockHash.h"
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace tessellor {
namespace {

// Eight bytes, so that the table of a sheet's chips in all their orientations stays in the cache.
// Two hashes that share a tag share a chain, which stays in the order the nodes were added; every
// node is confirmed pixel by pixel anyway.
struct Entry
{
    uint32_t tag;
    int32_t head; // first node with this tag, -1 for a free entry
};

inline uint32_t Tag(uint64_t hash)
{
    return uint32_t(hash ^ (hash >> 32));
}

// One stored chip in one of its orientations, as slot * 8 + orientation (slots stay below 2^28).
// Nodes are added chip by chip, each chip's orientations in their order of preference, so every
// hash chain runs in the order the rule prefers: the first node that matches a cell is its answer.
inline uint32_t NodeOf(int32_t slot, uint8_t orientation)
{
    return uint32_t(slot) << 3 | orientation;
}

// True when the cell holds the chip drawn in orientation o (not 0), RGB values compared.
bool SameOriented(const uchar *cell, qsizetype cellStride, const uchar *chip, qsizetype chipStride,
                  int width, int height, uint8_t o)
{
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(cell + y * cellStride);
        for (int x = 0; x < width; ++x) {
            const TChipPoint from = OrientedSource(o, x, y, width, height);
            const uint32_t want =
                reinterpret_cast<const uint32_t *>(chip + from.Y * chipStride)[from.X];
            if (((row[x] ^ want) & 0x00FFFFFFu) != 0)
                return false;
        }
    }
    return true;
}

struct ChipIndexState
{
    // What the index was built for; any difference means it must be built anew.
    qint64 sheetKey = 0;
    int32_t chipWidth = 0, chipHeight = 0, chipsAcross = 0, chipsDown = 0;
    int32_t flipMode = FlipNone;
    int32_t requestedFlipMode = FlipNone;
    int32_t indexedUpTo = 0; // slots below this have been considered
    bool valid = false;
    // The sheet has the size the geometry gives, so every slot lies wholly on it or wholly off.
    bool sheetFits = false;
    const uchar *sheetBits = nullptr;
    qsizetype sheetStride = 0;
    BlockHashFunction hashBlock = HashBlock;
    BlockSameFunction sameBlock = SameBlock;

    std::vector<Entry> table;   // open addressing, size a power of two
    std::vector<int32_t> tails; // by table entry: the last node of its chain
    // Each stored chip in each allowed orientation (NodeOf) with the next node of its chain (or
    // -1), side by side so that a step along a chain reads one place.
    struct Link
    {
        uint32_t node;
        int32_t next;
    };
    std::vector<Link> links;
    std::vector<qsizetype> where; // by slot: byte offset of its top-left pixel on the sheet
    std::vector<uint32_t> turned; // scratch: a chip in each orientation, row by row
    int32_t used = 0;

    void Clear()
    {
        table.assign(1024, Entry{0, -1});
        tails.assign(1024, -1);
        links.clear();
        where.clear();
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
                       : std::clamp<int32_t>(AppSettings.FlipMode, FlipNone, FlipAll);
        ChooseBlockFunctions(chipWidth, chipHeight, hashBlock, sameBlock);
        sheetFits = int64_t(ChipSheet.width()) == int64_t(chipWidth) * chipsAcross &&
                    int64_t(ChipSheet.height()) == int64_t(chipHeight) * chipsDown;
        NoteSheet();
        valid = true;
    }

    void NoteSheet()
    {
        sheetKey = ChipSheet.cacheKey();
        sheetBits = ChipSheet.constBits();
        sheetStride = ChipSheet.bytesPerLine();
    }

    bool InStep() const
    {
        return valid && sheetKey == ChipSheet.cacheKey() && chipWidth == AppSettings.ChipWidth &&
               chipHeight == AppSettings.ChipHeight && chipsAcross == AppSettings.ChipsAcross &&
               chipsDown == AppSettings.ChipsDown && AppSettings.FlipMode == requestedFlipMode &&
               indexedUpTo <= ChipCount;
    }

    size_t Probe(uint32_t tag) const
    {
        const size_t mask = table.size() - 1;
        size_t i = size_t(tag) & mask;
        while (table[i].head >= 0 && table[i].tag != tag)
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<Entry> old;
        std::vector<int32_t> oldTails;
        old.swap(table);
        oldTails.swap(tails);
        table.assign(old.size() * 2, Entry{0, -1});
        tails.assign(table.size(), -1);
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i].head >= 0) {
                const size_t at = Probe(old[i].tag);
                table[at] = old[i];
                tails[at] = oldTails[i];
            }
        }
    }

    void Insert(uint64_t hash, int32_t slot, uint8_t orientation)
    {
        const auto n = int32_t(links.size());
        links.push_back(Link{NodeOf(slot, orientation), -1});
        if (size_t(used + 1) * 2 > table.size())
            Grow();
        const uint32_t tag = Tag(hash);
        const size_t at = Probe(tag);
        Entry &e = table[at];
        if (e.head < 0) {
            e = Entry{tag, n};
            ++used;
        } else {
            links[size_t(tails[at])].next = n;
        }
        tails[at] = n;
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
            Insert(hashBlock(chip, sheetStride, chipWidth, chipHeight), k, 0);
            return;
        }
        // Each orientation drawn out, hashed, and left out when it looks the same as one before
        // it (a symmetric chip): that earlier one always wins.
        const std::span<const uint8_t> orientations = AllowedOrientations(flipMode);
        const size_t pixels = size_t(chipWidth) * size_t(chipHeight);
        turned.resize(pixels * orientations.size());
        for (size_t i = 0; i < orientations.size(); ++i) {
            uint32_t *out = turned.data() + i * pixels;
            for (int y = 0; y < chipHeight; ++y) {
                for (int x = 0; x < chipWidth; ++x) {
                    const TChipPoint from =
                        OrientedSource(orientations[i], x, y, chipWidth, chipHeight);
                    out[size_t(y) * size_t(chipWidth) + size_t(x)] =
                        reinterpret_cast<const uint32_t *>(chip + from.Y * sheetStride)[from.X];
                }
            }
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j)
                seen = std::equal(out, out + pixels, turned.data() + j * pixels);
            if (!seen)
                Insert(hashBlock(reinterpret_cast<const uchar *>(out), qsizetype(chipWidth) * 4,
                                 chipWidth, chipHeight),
                       k, orientations[i]);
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
                           ReadPixel(ChipSheet, at.x() + from.X, at.y() + from.Y);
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
    Index.tails.clear();
    Index.links.clear();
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
    const Entry &e = Index.table[Index.Probe(Tag(Index.hashBlock(cell, stride, cw, ch)))];
    if (Index.flipMode == FlipNone) {
        // One node a slot, added in slot order: the node number is the slot.
        for (int32_t k = e.head; k >= 0 && k < ChipCount; k = Index.links[size_t(k)].next) {
            if (Index.sameBlock(cell, stride, Index.sheetBits + Index.where[size_t(k)],
                                Index.sheetStride, cw, ch))
                return k;
        }
        return -1;
    }
    for (int32_t n = e.head; n >= 0; n = Index.links[size_t(n)].next) {
        const uint32_t node = Index.links[size_t(n)].node;
        const auto slot = int32_t(node >> 3);
        const auto o = uint8_t(node & 7);
        if (slot >= ChipCount)
            break;
        const uchar *chip = Index.sheetBits + Index.where[size_t(slot)];
        if (o == 0 ? Index.sameBlock(cell, stride, chip, Index.sheetStride, cw, ch)
                   : SameOriented(cell, stride, chip, Index.sheetStride, cw, ch, o)) {
            *orientation = o;
            return slot;
        }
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
