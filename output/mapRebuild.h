#pragma once

#include <QImage>
#include <QString>

namespace tessellor {

// Rebuilds a map picture from a written chip sheet picture and map array file.
// (Placeholder declaration; the verification routine fills this in.)

} // namespace tessellor
