#include "app/mainWindow.h"

namespace tessellor {

// Placeholders until the about box and help land.
void TMainForm::N9Click() {}
void TMainForm::N10Click() {}

} // namespace tessellor
