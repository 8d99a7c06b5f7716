/*
 * Places a status-bar panel by summing the widths of all panels before it.
 */
#include "app/statusBarLayout.h"

namespace tessellor {

QRect TStatusBarLayout::Panel(int panel)
{
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += PanelWidths[size_t(i)];
    return Row(left, PanelWidths[size_t(panel)]);
}

} // namespace tessellor
