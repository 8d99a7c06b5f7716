#pragma once

#include <QString>

namespace tessellor {

// Writes ChipSheet to path as BMP, JPEG or PNG by its extension, whole or cut to its used rows
// (MinimumSizeOutput), and appends its five report lines. False with an empty error when the
// extension is none of PictureExtensions (nothing written, nothing said); false with an error
// naming the file and the reason when it cannot be written (an old file of that name is kept).
bool ExportChipSheet(const QString &path, QString *error = nullptr);

} // namespace tessellor
