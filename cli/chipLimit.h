#pragma once

#include "cli/cliOptions.h"

#include <QString>

#include <cstdint>

namespace tessellor {

// The lowest chip number one of the outputs a command asks for cannot hold: a map array's
// entries, or a Tiled map going on past a full sheet. The command is refused as soon as a chip
// needs it, before anything is written, instead of converting to the end first.
struct TChipLimit
{
    int64_t First = -1; // -1: every output holds any chip number
    bool Tiled = false; // the Tiled map's limit, else the map array's
};

// For options as parsed. Where the run stops at a full sheet anyway (no --allow-overflow), a
// limit at or past the sheet's slots is none: the full sheet is what stops it.
TChipLimit RequestedChipLimit(const TCliOptions &options);

// Why the command is refused: cell (c, r) of picture needs chip `chip`, which the output that
// limit names cannot hold.
QString ChipLimitRefusal(const TCliOptions &options, const TChipLimit &limit,
                         const QString &picture, int32_t c, int32_t r, int64_t chip);

// Why the command is refused before it converts: the base sheet already holds count chips, more
// than limit's output can number.
QString BaseSheetLimitRefusal(const TCliOptions &options, const TChipLimit &limit, int32_t count);

} // namespace tessellor
