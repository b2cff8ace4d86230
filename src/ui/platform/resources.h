// The program's compiled-in resources: the icon and the About box's pictures.
#pragma once

#include <QIcon>

namespace tacklet {

// Resources of a static library must be registered by hand before their first use.
void initResources();

// The program's icon.
QIcon programIcon();

}  // namespace tacklet
