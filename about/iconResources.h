#pragma once

namespace tessellor {

// Registers the windows' icons. They are compiled into the static window library, whose resource
// initialiser the linker would otherwise drop; every window that shows one calls this first (the
// about box may be made before the main window).
void LoadIconResources();

} // namespace tessellor
