#pragma once

#include <QFont>

namespace tessellor {

// The windows' font: "Tahoma" 8 pt where it is installed, else a family that has Japanese glyphs.
QFont ChooseUiFont();

} // namespace tessellor
