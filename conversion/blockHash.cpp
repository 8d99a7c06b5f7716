/*
 * Computes a position-keyed 64-bit hash of a block of 32-bit pixels and tests two blocks for equal
 * RGB values, each in an SSE2 form and a plain form that give the same results. Each pixel's RGB
 * is added to a key picked by its row-major place in the block, and the keyed pixels are
 * multiplied in pairs and summed in two 64-bit lanes. Pixels left over at a row's end feed a
 * separate multiply-xor chain, and Finish mixes the combined total. ChooseBlockFunctions hands out
 * fixed-width forms for small blocks of common widths, which use the same keys in the same order.
 */
#include "conversion/blockHash.h"

#include <array>
#include <cstring>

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
// Steps a 64-bit counter by a constant and scrambles it with xor-shifts and multiplies; reducing
// modulo 0xFEFFFFFE and adding 1 gives keys in 1..0xFEFFFFFE, all computed at compile time.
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

// Applied once, after the lanes and the tail are combined, so that the final bits depend on the
// whole sum.
inline uint64_t Finish(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

} // namespace

uint64_t HashBlockScalar(const uchar *first, qsizetype stride, int width, int height)
{
    // k is not reset per row: in a 6 x 2 block, row 0 uses keys 0-3 in the four-pixel loop and 4,
    // 5 in the tail, and row 1 uses keys 6-9 and 10, 11.
    int k = 0;
    uint64_t tail = 0;
    uint64_t low = 0, high = 0; // the two 64-bit lanes of the vector form
    for (int y = 0; y < height; ++y, first += stride) {
        int x = 0;
        // Near the table's end Keys[k + i] reads up to three of the copied keys, so pixel k + i
        // still gets key (k + i) mod KeyCount. Pixels 0 and 1 go to low and pixels 2 and 3 to
        // high, the same pairing the vector multiply makes.
        for (; x + 4 <= width; x += 4) {
            uint32_t p[4];
            std::memcpy(p, first + x * 4, sizeof p);
            uint64_t v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = uint32_t((p[i] & PixelMask) + Keys[size_t(k + i)]);
            low += v[0] * v[1];
            high += v[2] * v[3];
            // The mask wraps k only because KeyCount is a power of two.
            k = (k + 4) & (KeyCount - 1);
        }
        for (; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, first + x * 4, 4);
            // Tail pixels are xored in and multiplied one by one, so their order changes the
            // result.
            tail = (tail ^ ((p & PixelMask) + uint64_t(Keys[size_t(k)]))) * 0x9FB21C651E98DF25ull;
            k = (k + 1) & (KeyCount - 1);
        }
    }
    // Rotating high by one makes the two lanes unequal partners: the same products summed in the
    // other lane give another total.
    return Finish(low + (high << 1 | high >> 63) + tail);
}

bool SameBlockScalar(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB,
                     int width, int height)
{
    // Every pixel is read even after a difference; alpha bytes are masked out once, at the end.
    uint32_t diff = 0;
    for (int y = 0; y < height; ++y, a += strideA, b += strideB) {
        for (int x = 0; x < width; ++x) {
            uint32_t p, q;
            std::memcpy(&p, a + x * 4, 4);
            std::memcpy(&q, b + x * 4, 4);
            diff |= p ^ q;
        }
    }
    return (diff & PixelMask) == 0;
}

// _mm_mul_epu32 multiplies lanes 0 and 2 of v by lanes 1 and 3 (shifted down) into two 64-bit
// products, which makes the halves of sum equal the scalar form's low and high.
uint64_t HashBlock(const uchar *first, qsizetype stride, int width, int height)
{
#if defined(__SSE2__)
    int k = 0;
    uint64_t tail = 0;
    const __m128i mask = _mm_set1_epi32(int(PixelMask));
    __m128i sum = _mm_setzero_si128();
    for (int y = 0; y < height; ++y, first += stride) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128i v = _mm_and_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + x * 4)), mask);
            v = _mm_add_epi32(v,
                              _mm_loadu_si128(reinterpret_cast<const __m128i *>(&Keys[size_t(k)])));
            sum = _mm_add_epi64(sum, _mm_mul_epu32(v, _mm_srli_epi64(v, 32)));
            k = (k + 4) & (KeyCount - 1);
        }
        for (; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, first + x * 4, 4);
            tail = (tail ^ ((p & PixelMask) + uint64_t(Keys[size_t(k)]))) * 0x9FB21C651E98DF25ull;
            k = (k + 1) & (KeyCount - 1);
        }
    }
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(sum));
    const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    return Finish(low + (high << 1 | high >> 63) + tail);
#else
    return HashBlockScalar(first, stride, width, height);
#endif
}

bool SameBlock(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
               int height)
{
#if !defined(__SSE2__)
    return SameBlockScalar(a, strideA, b, strideB, width, height);
#else
    // Unequal blocks are rare here (the hashes already agree): no early exit inside the block.
    uint32_t tail = 0;
    __m128i diff = _mm_setzero_si128();
    for (int y = 0; y < height; ++y, a += strideA, b += strideB) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            diff = _mm_or_si128(
                diff, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x * 4)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x * 4))));
        }
        for (; x < width; ++x) {
            uint32_t p, q;
            std::memcpy(&p, a + x * 4, 4);
            std::memcpy(&q, b + x * 4, 4);
            tail |= p ^ q;
        }
    }
    diff = _mm_and_si128(diff, _mm_set1_epi32(int(PixelMask)));
    // A lane compares equal only when its masked difference is zero; the byte mask is 0xFFFF only
    // when all four lanes do.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(diff, _mm_setzero_si128())) != 0xFFFF)
        return false;
    return (tail & PixelMask) == 0;
#endif
}

#if defined(__SSE2__)
namespace {

// The same hash and comparison for chips W pixels wide (a multiple of 4) whose keys do not repeat
// within a chip, unrolled by the compiler: the common chip sizes take most of a run's time here.
template <int W>
uint64_t HashBlockFixed(const uchar *first, qsizetype stride, int width, int height)
{
    // Only valid where ChooseBlockFunctions picks it: the width equals W and the block holds at
    // most KeyCount pixels. The key pointer, stepped W per row, then never needs wrapping and
    // there are no tail pixels, so the keys match the general form.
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

template <int W>
bool SameBlockFixed(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
                    int height)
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

} // namespace
#endif

// The general forms are the default; for example, a 32 x 128 block (4096 pixels) gets the fixed
// form, while a 32 x 129 block keeps the general one.
void ChooseBlockFunctions(int width, int height, BlockHashFunction &hash, BlockSameFunction &same)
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

} // namespace tessellor
