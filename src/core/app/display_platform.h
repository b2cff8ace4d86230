// Which window system the program runs on. Memos must come back where they were, and Wayland
// does not let a program place its own windows: on a Wayland session the program goes through
// XWayland when there is one.
#pragma once

#include <string>
#include <string_view>

namespace tacklet {

struct DisplayPlatformChoice {
    std::string platform;  // the Qt platform to ask for; empty: as Qt would choose
    std::string warning;   // a line for standard error; empty: nothing to say
    friend bool operator==(const DisplayPlatformChoice&, const DisplayPlatformChoice&) = default;
};

// From the values of WAYLAND_DISPLAY, QT_QPA_PLATFORM and DISPLAY, each empty when unset.
DisplayPlatformChoice chooseDisplayPlatform(std::string_view waylandDisplay,
                                            std::string_view qpaPlatform, std::string_view display);

// Reads the environment and applies the choice: sets QT_QPA_PLATFORM, says the warning. Call it
// before the application object is made.
void applyDisplayPlatform();

}  // namespace tacklet
