#include "app/mainWindow.h"

namespace tessellor {

// Placeholders until the save commands land.
void TMainForm::N3Click() {}
void TMainForm::N4Click() {}
void TMainForm::ToolButton4Click() {}

} // namespace tessellor
