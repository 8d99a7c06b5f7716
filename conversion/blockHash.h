#pragma once

#include <QtGlobal>

#include <cstdint>

namespace tessellor {

// Hash of a width x height block of 32-bit pixels (rows stride bytes apart), the same wherever the
// block lies and whatever its alpha bytes: pairs of keyed pixels multiplied and summed (a
// multilinear hash). A block that differs in a single pixel always hashes differently; equal
// hashes are confirmed by comparing the pixels anyway.
uint64_t HashBlock(const uchar *first, qsizetype stride, int width, int height);
// True when the two blocks hold the same RGB values.
bool SameBlock(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB, int width,
               int height);

// The plain forms of the two, pixel by pixel: the same results on every processor.
uint64_t HashBlockScalar(const uchar *first, qsizetype stride, int width, int height);
bool SameBlockScalar(const uchar *a, qsizetype strideA, const uchar *b, qsizetype strideB,
                     int width, int height);

using BlockHashFunction = uint64_t (*)(const uchar *, qsizetype, int, int);
using BlockSameFunction = bool (*)(const uchar *, qsizetype, const uchar *, qsizetype, int, int);

// The fastest hash and comparison for a chip size: forms unrolled for the common widths (4, 8, 16
// and 32 pixels) where the processor has them, the general ones otherwise. All give the same hash.
void ChooseBlockFunctions(int width, int height, BlockHashFunction &hash, BlockSameFunction &same);

} // namespace tessellor
