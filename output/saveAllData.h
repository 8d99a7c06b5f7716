#pragma once

#include <QString>

namespace tessellor {

// Writes the chip sheet picture and the map array file under names that differ only in their
// extension; a picture name writes the picture first, any other name the map array first.
bool SaveAllData(const QString &path, QString *error = nullptr);

} // namespace tessellor
