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

inline uint64_t Load2(const uchar *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t Mix(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9FB21C651E98DF25ull;
    return h ^ (h >> 31);
}

// Hash of a width x height block of 32-bit pixels, the same wherever the block lies. Four
// independent lanes keep the multiplier busy.
uint64_t HashBlock(const uchar *first, qsizetype stride, int width, int height)
{
    uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                        0x082EFA98EC4E6C89ull};
    const int bytes = width * 4;
    for (int y = 0; y < height; ++y, first += stride) {
        int x = 0;
        for (; x + 32 <= bytes; x += 32) {
            lane[0] = Mix(lane[0], Load2(first + x) & PairMask);
            lane[1] = Mix(lane[1], Load2(first + x + 8) & PairMask);
            lane[2] = Mix(lane[2], Load2(first + x + 16) & PairMask);
            lane[3] = Mix(lane[3], Load2(first + x + 24) & PairMask);
        }
        for (; x + 8 <= bytes; x += 8)
            lane[(x >> 3) & 3] = Mix(lane[(x >> 3) & 3], Load2(first + x) & PairMask);
        if (x < bytes) {
            uint32_t last;
            std::memcpy(&last, first + x, 4);
            lane[3] = Mix(lane[3], last & PixelMask);
        }
    }
    const uint64_t h = Mix(Mix(lane[0], lane[1]), Mix(lane[2], lane[3]));
    return h ^ (h >> 29);
}

bool SameBlock(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
               int height)
{
    // Unequal blocks are rare here (the hashes already agree), so no early exit inside a row.
    const int bytes = width * 4;
    for (int y = 0; y < height; ++y, a += strideA, b += strideB) {
        uint64_t diff = 0;
        int x = 0;
        for (; x + 8 <= bytes; x += 8)
            diff |= Load2(a + x) ^ Load2(b + x);
        diff &= PairMask;
        if (x < bytes) {
            uint32_t p, q;
            std::memcpy(&p, a + x, 4);
            std::memcpy(&q, b + x, 4);
            diff |= (p ^ q) & PixelMask;
        }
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

    std::vector<Entry> table;     // open addressing, size a power of two
    std::vector<int32_t> next;    // by slot: the next slot with the same hash, or -1
    std::vector<qsizetype> where; // by slot: byte offset of its top-left pixel on the sheet
    int32_t used = 0;

    void Clear()
    {
        table.assign(1024, Entry{0, -1, -1});
        next.clear();
        where.clear();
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

    // Adds slot k, which lies wholly on the sheet (the caller makes sure).
    void Add(int32_t k)
    {
        if (size_t(k) >= next.size()) {
            next.resize(size_t(k) + 1, -1);
            where.resize(size_t(k) + 1, 0);
        }
        const QPoint at = SlotPosition(k);
        where[size_t(k)] = at.y() * ChipSheet.bytesPerLine() + at.x() * 4;
        const uint64_t hash = HashBlock(ChipSheet.constBits() + where[size_t(k)],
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
        // Only slots below the capacity lie on a sheet of the current geometry.
        const int32_t onSheet = std::min(ChipCount, AppSettings.ChipsAcross * AppSettings.ChipsDown);
        for (int32_t k = indexedUpTo; k < onSheet; ++k)
            Add(k);
        indexedUpTo = std::max(indexedUpTo, ChipCount);
    }
};

ChipIndexState Index;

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

void ResetChipIndex()
{
    Index.valid = false;
    Index.table.clear();
    Index.next.clear();
    Index.where.clear();
}

int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r)
{
    const int32_t cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    const int32_t across = AppSettings.ChipsAcross, down = AppSettings.ChipsDown;
    if (ChipCount <= 0 || cw < 1 || ch < 1 || across < 1 || down < 1)
        return -1;
    const int64_t x = int64_t(c) * cw;
    const int64_t y = int64_t(r) * ch;
    if (int64_t(ChipSheet.width()) != int64_t(cw) * across
        || int64_t(ChipSheet.height()) != int64_t(ch) * down)
        return ScanForChip(picture, x, y);

    // With a sheet of the current geometry every slot lies wholly on it (below the capacity) or
    // wholly off it, where it reads InvalidColour everywhere.
    const int pictureWidth = picture.width(), pictureHeight = picture.height();
    if (x >= pictureWidth || y >= pictureHeight) {
        // A cell wholly outside the picture (a smaller one was loaded during the run) reads
        // InvalidColour everywhere too, and so equals the first slot off the sheet.
        const int32_t firstOff = across * down;
        return firstOff < ChipCount ? firstOff : -1;
    }
    // A cell reaching beyond the picture mixes colours with InvalidColour: it equals no slot.
    if (x + cw > pictureWidth || y + ch > pictureHeight)
        return -1;

    Index.CatchUp();
    const qsizetype stride = picture.bytesPerLine();
    const uchar *cell = picture.constBits() + y * stride + x * 4;
    const Entry &e = Index.table[Index.Probe(HashBlock(cell, stride, cw, ch))];
    const uchar *sheet = ChipSheet.constBits();
    const qsizetype sheetStride = ChipSheet.bytesPerLine();
    for (int32_t k = e.head; k >= 0 && k < ChipCount; k = Index.next[size_t(k)]) {
        if (SameBlock(cell, stride, sheet + Index.where[size_t(k)], sheetStride, cw, ch))
            return k;
    }
    return -1;
}

void IndexStoredChip(int32_t k)
{
    // Only the run's own step is followed as it happens; anything else rebuilds on the next search.
    if (Index.valid && k == Index.indexedUpTo && k == ChipCount) {
        if (k < AppSettings.ChipsAcross * AppSettings.ChipsDown)
            Index.Add(k);
        Index.indexedUpTo = k + 1;
        // The run raises ChipCount to k + 1 before its next search; a search before that finds
        // the index ahead of ChipCount and rebuilds it.
        Index.sheetKey = ChipSheet.cacheKey();
    } else {
        Index.valid = false;
    }
}

} // namespace tessellor
