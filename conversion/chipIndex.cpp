#include "conversion/chipIndex.h"

#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessellor {
namespace {

// Pixels are compared as RGB: the alpha byte of a 32-bit pixel takes no part.
constexpr uint32_t PixelMask = 0x00FFFFFFu;

// Keys of the block hash, one a pixel position (repeating after KeyCount pixels). Each lies in
// [1, 2^32 - 2^24), so a masked pixel plus its key never wraps to zero.
constexpr int KeyCount = 4096;
constexpr std::array<uint32_t, KeyCount + 4> MakeKeys()
{
    std::array<uint32_t, KeyCount + 4> keys{};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < KeyCount; ++i) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        keys[size_t(i)] = 1 + uint32_t(z % 0xFEFFFFFEull);
    }
    // A copy of the first keys past the end, so that four keys can always be read in one go.
    for (int i = 0; i < 4; ++i)
        keys[size_t(KeyCount + i)] = keys[size_t(i)];
    return keys;
}
constexpr std::array<uint32_t, KeyCount + 4> Keys = MakeKeys();

inline uint64_t Finish(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Hash of a width x height block of 32-bit pixels, the same wherever the block lies: pairs of
// keyed pixels multiplied and summed (a multilinear hash). A block that differs in a single pixel
// always hashes differently; equal hashes are confirmed by comparing the pixels anyway.
uint64_t HashBlock(const uchar *first, qsizetype stride, int width, int height)
{
    int k = 0;
    uint64_t tail = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(int(PixelMask));
    __m128i sum = _mm_setzero_si128();
#else
    uint64_t sum = 0;
#endif
    for (int y = 0; y < height; ++y, first += stride) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
#if defined(__SSE2__)
            __m128i v = _mm_and_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + x * 4)), mask);
            v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(&Keys[size_t(k)])));
            sum = _mm_add_epi64(sum, _mm_mul_epu32(v, _mm_srli_epi64(v, 32)));
#else
            uint32_t p[4];
            std::memcpy(p, first + x * 4, sizeof p);
            uint64_t v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = uint32_t((p[i] & PixelMask) + Keys[size_t(k + i)]);
            sum += v[0] * v[1] + v[2] * v[3];
#endif
            k = (k + 4) & (KeyCount - 1);
        }
        for (; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, first + x * 4, 4);
            tail = (tail ^ ((p & PixelMask) + uint64_t(Keys[size_t(k)]))) * 0x9FB21C651E98DF25ull;
            k = (k + 1) & (KeyCount - 1);
        }
    }
#if defined(__SSE2__)
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(sum));
    const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    return Finish(low + (high << 1 | high >> 63) + tail);
#else
    return Finish(sum + tail);
#endif
}

bool SameBlock(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
               int height)
{
    // Unequal blocks are rare here (the hashes already agree): no early exit inside the block.
    uint32_t tail = 0;
#if defined(__SSE2__)
    __m128i diff = _mm_setzero_si128();
#endif
    for (int y = 0; y < height; ++y, a += strideA, b += strideB) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            diff = _mm_or_si128(
                diff, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x * 4)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x * 4))));
        }
#endif
        for (; x < width; ++x) {
            uint32_t p, q;
            std::memcpy(&p, a + x * 4, 4);
            std::memcpy(&q, b + x * 4, 4);
            tail |= p ^ q;
        }
    }
#if defined(__SSE2__)
    diff = _mm_and_si128(diff, _mm_set1_epi32(int(PixelMask)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(diff, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    return (tail & PixelMask) == 0;
}

#if defined(__SSE2__)
// The same hash and comparison for chips W pixels wide (a multiple of 4) whose keys do not repeat
// within a chip, unrolled by the compiler: the common chip sizes take most of a run's time here.
template<int W>
uint64_t HashBlockFixed(const uchar *first, qsizetype stride, int width, int height)
{
    Q_UNUSED(width);
    const __m128i mask = _mm_set1_epi32(int(PixelMask));
    __m128i sum = _mm_setzero_si128();
    const uint32_t *key = Keys.data();
    for (int y = 0; y < height; ++y, first += stride, key += W) {
        for (int x = 0; x < W; x += 4) {
            __m128i v = _mm_and_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + x * 4)), mask);
            v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(key + x)));
            sum = _mm_add_epi64(sum, _mm_mul_epu32(v, _mm_srli_epi64(v, 32)));
        }
    }
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(sum));
    const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    return Finish(low + (high << 1 | high >> 63));
}

template<int W>
bool SameBlockFixed(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB,
                    int width, int height)
{
    Q_UNUSED(width);
    __m128i diff = _mm_setzero_si128();
    for (int y = 0; y < height; ++y, a += strideA, b += strideB) {
        for (int x = 0; x < W; x += 4) {
            diff = _mm_or_si128(
                diff, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x * 4)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x * 4))));
        }
    }
    diff = _mm_and_si128(diff, _mm_set1_epi32(int(PixelMask)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(diff, _mm_setzero_si128())) == 0xFFFF;
}
#endif

using HashFunction = uint64_t (*)(const uchar *, qsizetype, int, int);
using SameFunction = bool (*)(const uchar *, qsizetype, const uchar *, qsizetype, int, int);

// The hash and comparison for a chip size. The fixed-width forms give the same hash as the general
// one (keys run on row after row either way), but one index only ever uses one of them.
void ChooseFunctions(int width, int height, HashFunction &hash, SameFunction &same)
{
    hash = HashBlock;
    same = SameBlock;
#if defined(__SSE2__)
    if (int64_t(width) * height > KeyCount)
        return;
    switch (width) {
    case 4:
        hash = HashBlockFixed<4>;
        same = SameBlockFixed<4>;
        break;
    case 8:
        hash = HashBlockFixed<8>;
        same = SameBlockFixed<8>;
        break;
    case 16:
        hash = HashBlockFixed<16>;
        same = SameBlockFixed<16>;
        break;
    case 32:
        hash = HashBlockFixed<32>;
        same = SameBlockFixed<32>;
        break;
    default:
        break;
    }
#endif
}

struct Entry
{
    uint64_t hash;
    int32_t head; // lowest slot with this hash, -1 for a free entry
    int32_t tail;
};

struct ChipIndexState
{
    // What the index was built for; any difference means it must be built anew.
    qint64 sheetKey = 0;
    int32_t chipWidth = 0, chipHeight = 0, chipsAcross = 0, chipsDown = 0;
    int32_t indexedUpTo = 0; // slots below this have been considered
    bool valid = false;
    // The sheet has the size the geometry gives, so every slot lies wholly on it or wholly off.
    bool sheetFits = false;
    const uchar *sheetBits = nullptr;
    qsizetype sheetStride = 0;
    HashFunction hashBlock = HashBlock;
    SameFunction sameBlock = SameBlock;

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
        chipWidth = AppSettings.ChipWidth;
        chipHeight = AppSettings.ChipHeight;
        chipsAcross = AppSettings.ChipsAcross;
        chipsDown = AppSettings.ChipsDown;
        ChooseFunctions(chipWidth, chipHeight, hashBlock, sameBlock);
        sheetFits = int64_t(ChipSheet.width()) == int64_t(chipWidth) * chipsAcross
                    && int64_t(ChipSheet.height()) == int64_t(chipHeight) * chipsDown;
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
        return valid && sheetKey == ChipSheet.cacheKey() && chipWidth == AppSettings.ChipWidth
               && chipHeight == AppSettings.ChipHeight && chipsAcross == AppSettings.ChipsAcross
               && chipsDown == AppSettings.ChipsDown && indexedUpTo <= ChipCount;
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
        where[size_t(k)] = at.y() * sheetStride + at.x() * 4;
        const uint64_t hash =
            hashBlock(sheetBits + where[size_t(k)], sheetStride, chipWidth, chipHeight);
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
    if (ChipCount <= 0)
        return -1;
    if (!Index.InStep() || Index.indexedUpTo < ChipCount) {
        if (AppSettings.ChipWidth < 1 || AppSettings.ChipHeight < 1 || AppSettings.ChipsAcross < 1
            || AppSettings.ChipsDown < 1)
            return -1;
        Index.CatchUp();
    }
    const int32_t cw = Index.chipWidth, ch = Index.chipHeight;
    const int64_t x = int64_t(c) * cw;
    const int64_t y = int64_t(r) * ch;
    if (!Index.sheetFits)
        return ScanForChip(picture, x, y);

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
    const Entry &e = Index.table[Index.Probe(Index.hashBlock(cell, stride, cw, ch))];
    for (int32_t k = e.head; k >= 0 && k < ChipCount; k = Index.next[size_t(k)]) {
        if (Index.sameBlock(cell, stride, Index.sheetBits + Index.where[size_t(k)],
                            Index.sheetStride, cw, ch))
            return k;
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
