#pragma once

#include <QString>

namespace tessellor {

// Writes MapArray to path, C source for ".c"/".cpp", binary otherwise, and appends its five report
// lines. False with an error (naming the file and the reason) when the file cannot be written, when
// MapArray lacks a cell of the current grid (convert again), or when an index does not fit a
// two-byte entry; nothing is created then and an old file of that name is kept.
bool WriteMapArrayFile(const QString &path, QString *error = nullptr);

} // namespace tessellor
