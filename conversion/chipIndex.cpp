#include "conversion/chipIndex.h"

#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tessellor {
namespace {

// Pixels are compared as RGB: the alpha byte of a 32-bit pixel takes no part.
constexpr uint64_t PairMask = 0x00FFFFFF00FFFFFFull;
constexpr uint32_t PixelMask = 0x00FFFFFFu;

inline uint64_t Load2(const uint32_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v & PairMask;
}

inline uint64_t Mix(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9FB21C651E98DF25ull;
    return h ^ (h >> 31);
}

// Hash of a width x height block of 32-bit pixels. Four independent lanes keep the multiplier
// busy; the same block gives the same value wherever it lies.
uint64_t HashBlock(const uchar *first, qsizetype stride, int width, int height)
{
    uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                        0x082EFA98EC4E6C89ull};
    for (int y = 0; y < height; ++y) {
        const auto *p = reinterpret_cast<const uint32_t *>(first + y * stride);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            lane[0] = Mix(lane[0], Load2(p + x));
            lane[1] = Mix(lane[1], Load2(p + x + 2));
            lane[2] = Mix(lane[2], Load2(p + x + 4));
            lane[3] = Mix(lane[3], Load2(p + x + 6));
        }
        for (; x + 2 <= width; x += 2)
            lane[(x >> 1) & 3] = Mix(lane[(x >> 1) & 3], Load2(p + x));
        if (x < width)
            lane[3] = Mix(lane[3], p[x] & PixelMask);
    }
    uint64_t h = Mix(Mix(lane[0], lane[1]), Mix(lane[2], lane[3]));
    return h ^ (h >> 29);
}

bool SameBlock(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
               int height)
{
    for (int y = 0; y < height; ++y) {
        const auto *p = reinterpret_cast<const uint32_t *>(a + y * strideA);
        const auto *q = reinterpret_cast<const uint32_t *>(b + y * strideB);
        uint32_t diff = 0;
        for (int x = 0; x < width; ++x)
            diff |= (p[x] ^ q[x]) & PixelMask;
        if (diff)
            return false;
    }
    return true;
}

struct Entry
{
    uint64_t hash;
    int32_t head; // lowest slot with this hash, -1 for a free entry
    int32_t tail;
};

struct ChipIndexState
{
    // What the index was built for; any difference means it must be rebuilt.
    qint64 sheetKey = 0;
    int32_t chipWidth = 0, chipHeight = 0, chipsAcross = 0;
    int32_t indexedUpTo = 0; // slots below this have been considered
    bool valid = false;

    std::vector<Entry> table; // open addressing, size a power of two
    std::vector<int32_t> next; // next slot with the same hash, by slot
    int32_t used = 0;

    void Clear()
    {
        table.assign(1024, Entry{0, -1, -1});
        next.clear();
        used = 0;
        indexedUpTo = 0;
        sheetKey = ChipSheet.cacheKey();
        chipWidth = AppSettings.ChipWidth;
        chipHeight = AppSettings.ChipHeight;
        chipsAcross = AppSettings.ChipsAcross;
        valid = true;
    }

    bool InStep() const
    {
        return valid && sheetKey == ChipSheet.cacheKey() && chipWidth == AppSettings.ChipWidth
               && chipHeight == AppSettings.ChipHeight && chipsAcross == AppSettings.ChipsAcross
               && indexedUpTo <= ChipCount;
    }

    size_t Probe(uint64_t hash) const
    {
        const size_t mask = table.size() - 1;
        size_t i = size_t(hash) & mask;
        while (table[i].head >= 0 && table[i].hash != hash)
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(table);
        table.assign(old.size() * 2, Entry{0, -1, -1});
        for (const Entry &e : old) {
            if (e.head >= 0)
                table[Probe(e.hash)] = e;
        }
    }

    // Adds slot k if it lies wholly on the sheet; a slot partly or wholly off it reads
    // InvalidColour somewhere and can never match a cell.
    void Add(int32_t k)
    {
        if (size_t(k) >= next.size())
            next.resize(size_t(k) + 1, -1);
        const QPoint at = SlotPosition(k);
        if (int64_t(at.x()) + chipWidth > ChipSheet.width()
            || int64_t(at.y()) + chipHeight > ChipSheet.height())
            return;
        const uint64_t hash = HashBlock(ChipSheet.constBits() + at.y() * ChipSheet.bytesPerLine()
                                            + at.x() * 4,
                                        ChipSheet.bytesPerLine(), chipWidth, chipHeight);
        if (size_t(used + 1) * 2 > table.size())
            Grow();
        Entry &e = table[Probe(hash)];
        if (e.head < 0) {
            e = Entry{hash, k, k};
            ++used;
        } else {
            next[size_t(e.tail)] = k;
            e.tail = k;
        }
        next[size_t(k)] = -1;
    }

    void CatchUp()
    {
        if (!InStep())
            Clear();
        // Slots at or beyond the sheet's capacity are off the sheet; Add passes over them, and
        // there is no need to walk them one by one.
        const int32_t onSheet = int32_t(std::min<int64_t>(
            ChipCount, int64_t(chipsAcross) * (ChipSheet.height() / chipHeight)));
        for (int32_t k = indexedUpTo; k < onSheet; ++k)
            Add(k);
        indexedUpTo = std::max(indexedUpTo, ChipCount);
    }
};

ChipIndexState Index;

} // namespace

void ResetChipIndex()
{
    Index.valid = false;
    Index.table.clear();
    Index.next.clear();
}

namespace {

// The ordered scan, for a sheet whose size no longer matches the chip geometry (settings changed
// since the last reset): slots may then straddle its edge, which the index does not model.
int32_t ScanForChip(const QImage &picture, int64_t x, int64_t y)
{
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    for (int32_t k = 0; k < ChipCount; ++k) {
        const QPoint at = SlotPosition(k);
        bool same = true;
        for (int i = 0; i < cw && same; ++i) {
            for (int j = 0; j < ch && same; ++j)
                same = ReadPixel(picture, int(std::min<int64_t>(x + i, INT32_MAX)),
                                 int(std::min<int64_t>(y + j, INT32_MAX)))
                       == ReadPixel(ChipSheet, at.x() + i, at.y() + j);
        }
        if (same)
            return k;
    }
    return -1;
}

} // namespace

int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r)
{
    if (ChipCount <= 0 || !GeometryAllowed(AppSettings.ChipWidth, AppSettings.ChipHeight,
                                           AppSettings.ChipsAcross, AppSettings.ChipsDown))
        return -1;
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    const int64_t x = int64_t(c) * cw;
    const int64_t y = int64_t(r) * ch;
    if (ChipSheet.width() != cw * AppSettings.ChipsAcross
        || ChipSheet.height() != ch * AppSettings.ChipsDown)
        return ScanForChip(picture, x, y);

    // With a sheet of the current geometry every slot lies wholly on it (below SheetCapacity) or
    // wholly off it, where it reads InvalidColour everywhere.
    if (x >= picture.width() || y >= picture.height()) {
        // A cell wholly outside the picture (a smaller one was loaded during the run) reads
        // InvalidColour everywhere too, and so equals the first slot off the sheet.
        const int32_t firstOff = AppSettings.ChipsAcross * AppSettings.ChipsDown;
        return firstOff < ChipCount ? firstOff : -1;
    }
    // A cell reaching beyond the picture mixes colours with InvalidColour: it equals no slot.
    if (x + cw > picture.width() || y + ch > picture.height())
        return -1;

    Index.CatchUp();
    const qsizetype stride = picture.bytesPerLine();
    const uchar *cell = picture.constBits() + y * stride + x * 4;
    const uint64_t hash = HashBlock(cell, stride, cw, ch);
    const Entry &e = Index.table[Index.Probe(hash)];
    const qsizetype sheetStride = ChipSheet.bytesPerLine();
    for (int32_t k = e.head; k >= 0 && k < ChipCount; k = Index.next[size_t(k)]) {
        const QPoint at = SlotPosition(k);
        if (SameBlock(cell, stride, ChipSheet.constBits() + at.y() * sheetStride + at.x() * 4,
                      sheetStride, cw, ch))
            return k;
    }
    return -1;
}

void IndexStoredChip(int32_t k)
{
    // Only the common case is followed step by step; anything else rebuilds on the next search.
    if (Index.valid && k == Index.indexedUpTo && k == ChipCount) {
        Index.Add(k);
        Index.indexedUpTo = k + 1;
        // The run raises ChipCount to k + 1 before its next search; a search before that
        // finds the index ahead of ChipCount and rebuilds it.
        Index.sheetKey = ChipSheet.cacheKey();
    } else {
        Index.valid = false;
    }
}

} // namespace tessellor
