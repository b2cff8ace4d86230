// Looking at the window system before Qt opens it: whether an X display answers, whether Qt
// has its Wayland plugin here, whether a Wayland compositor answers.
#pragma once

#include "core/app/display_platform.h"

namespace tacklet {

DisplayProbes systemDisplayProbes();

}  // namespace tacklet
