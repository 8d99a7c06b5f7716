#pragma once

#include "settings/appSettings.h"

#include <QImage>

#include <cstdint>

namespace tessellor {

// The chip sheet as it is written for engines (TSheetLayout): its first rows slot rows taken from
// sheet, a picture as the conversion keeps it (slots side by side from (0, 0)), placed with the
// layout's margin and spacing on silver, each chip's edge pixels repeated Extrusion times outward
// into its gap. At 96 dpi, as every written picture. A null picture when there is no memory for
// it or the layout makes none (no rows, a picture beyond QImage's reach).
QImage LayOutSheet(const QImage &sheet, const TSheetLayout &layout, int32_t rows);

// The reverse, for a sheet written with layout and read back: its chips gathered side by side
// onto a silver sheet of slotsDown rows as the conversion keeps it. The slots the picture does not
// reach (one written cut to its used rows) stay silver; the margin, gaps and extrusion are not
// read. A null picture when there is no memory for it.
QImage GatherSheetChips(const QImage &laidOut, const TSheetLayout &layout, int32_t slotsDown);

} // namespace tessellor
