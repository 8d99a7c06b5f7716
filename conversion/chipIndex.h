#pragma once

#include <cstdint>

class QImage;

namespace tessellor {

// A content index over the chips on ChipSheet. It answers with exactly the slot that comparing the
// cell with slots 0 .. ChipCount - 1 in order would give, in constant time per cell instead of
// time that grows with the chips stored (with flips, each chip is indexed under the hash of each of
// its allowed orientations, so a cell is hashed once as it stands and only a chip's real mirrors
// and turns share its key). It keeps itself in step with ChipSheet, ChipCount and the chip
// geometry, and rebuilds when any of them was changed behind its back.
void ResetChipIndex();
int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r);
// The same under AppSettings.FlipMode: the lowest chip that equals the cell in an allowed
// orientation, and in *orientation the first of that chip's orientations that does (0 for -1).
int32_t IndexedFindMatchingChip(const QImage &picture, int32_t c, int32_t r, uint8_t *orientation);
// Tells the index that slot k has just been drawn (StoreChip).
void IndexStoredChip(int32_t k);

} // namespace tessellor
