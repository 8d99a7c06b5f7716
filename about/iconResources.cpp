#include "about/iconResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace, so it is called from one here.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace tessellor {

void LoadIconResources()
{
    InitIconResources();
}

} // namespace tessellor
