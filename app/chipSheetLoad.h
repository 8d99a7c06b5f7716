#pragma once

class QWidget;

namespace tessellor {

// The window's command that loads a chip sheet to build on: asks for the file (PNG or BMP) and
// the number of chips on it, over parent, and puts the sheet in place of the results, asking
// first when they are unsaved. True when a sheet was loaded; a refused file says why in the
// standard error box.
bool AskAndLoadChipSheet(QWidget *parent);

} // namespace tessellor
