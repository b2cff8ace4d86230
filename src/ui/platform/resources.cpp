#include "ui/platform/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initTackletResources() {
    Q_INIT_RESOURCE(tacklet);
}

namespace tacklet {

void initResources() {
    initTackletResources();
}

}  // namespace tacklet
