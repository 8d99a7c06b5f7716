#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace tessellor {

// How reading a chip sheet picture ended.
enum class SheetLoadResult {
    Loaded,
    Unusable, // a JPEG, or a picture whose size does not fit the chip settings (error says why)
    Failed,   // the file cannot be read (error names it and the reason)
};

// Reads a chip sheet picture written earlier (BMP or PNG: only a lossless sheet keeps its chips
// exactly) and lays it on a silver sheet of the size the current settings give, slot for slot.
// Its width must be ChipWidth x ChipsAcross; it may be shorter than the sheet (a sheet written
// cut to its used rows), never taller.
SheetLoadResult ReadChipSheetPicture(const QString &path, QImage *sheet, QString *error);

// The chips a sheet holds: the slots up to the last one that is not entirely silver.
int32_t CountSheetChips(const QImage &sheet);

// Makes sheet the current ChipSheet with count chips in use (0 to the sheet's capacity), so that
// the next RunConversionKeepingSheet numbers new chips from count on; the slots from count on are
// made silver, as on a fresh sheet. MapArray is not touched.
void InstallChipSheet(const QImage &sheet, int32_t count);

// ReadChipSheetPicture and InstallChipSheet in one, with the chips counted by CountSheetChips when
// count is negative. A count beyond the sheet's capacity is Unusable.
SheetLoadResult LoadChipSheet(const QString &path, int32_t count, QString *error);

} // namespace tessellor
