#include "conversion/chipIndex.h"

#include "conversion/blockHash.h"
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessellor {
namespace {

// Eight bytes, so that the table stays in the cache. Two hashes that share a tag share a chain,
// which stays in slot order; every slot is confirmed pixel by pixel anyway.
struct Entry
{
    uint32_t tag;
    int32_t head; // lowest slot with this tag, -1 for a free entry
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

// Keys that are equal for the positions one orientation of a chip takes to another (an orbit),
// so that a sum over the pixels of a function of (key, pixel) is the same for a chip in every
// allowed orientation: the cell is hashed once, and each chip is indexed once. Kept in tables for
// chips of up to TablePixels pixels; larger chips (few cells) work them out pixel by pixel.
constexpr size_t TablePixels = size_t(1) << 16;

struct TOrbitKeys
{
    int Width = 0, Height = 0;
    int32_t FlipMode = FlipNone;
    std::vector<uint32_t> A, B; // by position y * width + x, or empty for a large chip
};

// The two keys of the orbit of (x, y), named by its lowest position.
std::pair<uint32_t, uint32_t> OrbitKey(const TOrbitKeys &keys, int x, int y)
{
    size_t orbit = SIZE_MAX;
    for (const uint8_t o : AllowedOrientations(keys.FlipMode)) {
        const TChipPoint p = OrientedSource(o, x, y, keys.Width, keys.Height);
        orbit = std::min(orbit, size_t(p.Y) * size_t(keys.Width) + size_t(p.X));
    }
    uint64_t z = (orbit + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return {uint32_t(z) | 1u, uint32_t(z >> 32) | 1u};
}

TOrbitKeys MakeOrbitKeys(int width, int height, int32_t flipMode)
{
    TOrbitKeys keys{width, height, flipMode, {}, {}};
    const size_t pixels = size_t(width) * size_t(height);
    if (pixels > TablePixels)
        return keys;
    keys.A.resize(pixels);
    keys.B.resize(pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [a, b] = OrbitKey(keys, x, y);
            keys.A[size_t(y) * size_t(width) + size_t(x)] = a;
            keys.B[size_t(y) * size_t(width) + size_t(x)] = b;
        }
    }
    return keys;
}

uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// The sum over the pixels of (rgb + A) * (rgb + B), mixed: the same for every orientation.
uint64_t InvariantHash(const uchar *first, qsizetype stride, int width, int height,
                       const TOrbitKeys &keys)
{
    uint64_t sum = 0;
    if (keys.A.empty()) {
        for (int y = 0; y < height; ++y, first += stride) {
            const auto *row = reinterpret_cast<const uint32_t *>(first);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = row[x] & 0x00FFFFFFu;
                const auto [a, b] = OrbitKey(keys, x, y);
                sum += uint64_t(uint32_t(p + a)) * uint64_t(uint32_t(p + b));
            }
        }
        return Mix(sum);
    }
    const uint32_t *a = keys.A.data(), *b = keys.B.data();
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
    __m128i acc = _mm_setzero_si128();
#endif
    for (int y = 0; y < height; ++y, first += stride, a += width, b += width) {
        const auto *row = reinterpret_cast<const uint32_t *>(first);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i p =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), mask);
            const __m128i u =
                _mm_add_epi32(p, _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x)));
            const __m128i v =
                _mm_add_epi32(p, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x)));
            acc = _mm_add_epi64(acc, _mm_mul_epu32(u, v));
            acc = _mm_add_epi64(acc, _mm_mul_epu32(_mm_srli_epi64(u, 32), _mm_srli_epi64(v, 32)));
        }
#endif
        for (; x < width; ++x) {
            const uint32_t p = row[x] & 0x00FFFFFFu;
            sum += uint64_t(uint32_t(p + a[x])) * uint64_t(uint32_t(p + b[x]));
        }
    }
#if defined(__SSE2__)
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), acc);
    sum += lanes[0] + lanes[1];
#endif
    return Mix(sum);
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

    std::vector<Entry> table;     // open addressing, size a power of two
    std::vector<int32_t> tails;   // by table entry: the last slot of its chain
    std::vector<int32_t> next;    // by slot: the next slot with the same tag, or -1
    std::vector<qsizetype> where; // by slot: byte offset of its top-left pixel on the sheet
    TOrbitKeys orbitKeys;         // with flips: the keys of the invariant hash
    // With flips, by orientation: the byte offset in a chip on the sheet of each cell pixel.
    std::array<std::vector<qsizetype>, 8> sources;
    int32_t used = 0;

    void Clear()
    {
        table.assign(1024, Entry{0, -1});
        tails.assign(1024, -1);
        next.clear();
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
        orbitKeys =
            flipMode == FlipNone ? TOrbitKeys{} : MakeOrbitKeys(chipWidth, chipHeight, flipMode);
        for (auto &offsets : sources)
            offsets.clear(); // for the new geometry
        sheetFits = int64_t(ChipSheet.width()) == int64_t(chipWidth) * chipsAcross &&
                    int64_t(ChipSheet.height()) == int64_t(chipHeight) * chipsDown;
        NoteSheet();
        valid = true;
    }

    void NoteSheet()
    {
        sheetKey = ChipSheet.cacheKey();
        sheetBits = ChipSheet.constBits();
        const qsizetype stride = ChipSheet.bytesPerLine();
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

    // Slots are added in increasing order, so every chain runs from the lowest slot up.
    void Insert(uint64_t hash, int32_t k)
    {
        if (size_t(k) >= next.size())
            next.resize(size_t(k) + 1, -1);
        next[size_t(k)] = -1;
        if (size_t(used + 1) * 2 > table.size())
            Grow();
        const uint32_t tag = Tag(hash);
        const size_t at = Probe(tag);
        Entry &e = table[at];
        if (e.head < 0) {
            e = Entry{tag, k};
            ++used;
        } else {
            next[size_t(tails[at])] = k;
        }
        tails[at] = k;
    }

    // Adds slot k, which lies wholly on the sheet (the caller makes sure).
    void Add(int32_t k)
    {
        if (size_t(k) >= where.size())
            where.resize(size_t(k) + 1, 0);
        const QPoint at = SlotPosition(k);
        where[size_t(k)] = at.y() * sheetStride + at.x() * 4;
        const uchar *chip = sheetBits + where[size_t(k)];
        Insert(flipMode == FlipNone
                   ? hashBlock(chip, sheetStride, chipWidth, chipHeight)
                   : InvariantHash(chip, sheetStride, chipWidth, chipHeight, orbitKeys),
               k);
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
    Index.next.clear();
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
    // With flips every chip that equals the cell in some orientation has the cell's invariant
    // hash: one lookup finds them all, in slot order, and each slot's orientations are tried in
    // the preferred order.
    const bool flips = Index.flipMode != FlipNone;
    const uint64_t hash = flips ? InvariantHash(cell, stride, cw, ch, Index.orbitKeys)
                                : Index.hashBlock(cell, stride, cw, ch);
    const Entry &e = Index.table[Index.Probe(Tag(hash))];
    for (int32_t k = e.head; k >= 0 && k < ChipCount; k = Index.next[size_t(k)]) {
        const uchar *chip = Index.sheetBits + Index.where[size_t(k)];
        if (!flips) {
            if (Index.sameBlock(cell, stride, chip, Index.sheetStride, cw, ch))
                return k;
            continue;
        }
        for (const uint8_t o : AllowedOrientations(Index.flipMode)) {
            if (o == 0 ? Index.sameBlock(cell, stride, chip, Index.sheetStride, cw, ch)
                : Index.sources[o].empty()
                    ? SameOriented(cell, stride, chip, Index.sheetStride, cw, ch, o)
                    : SameOriented(cell, stride, chip, Index.sources[o].data(), cw, ch)) {
                *orientation = o;
                return k;
            }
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
