// Which window system the program runs on. Memos must come back where they were, and Wayland
// does not let a program place its own windows: on a Wayland session the program goes through
// XWayland when there is one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tacklet {

class StringTable;

struct DisplayPlatformChoice {
    std::string platform;  // the Qt platform to ask for; empty: as Qt would choose
    // Wayland itself, where the compositor places the windows: to be said on standard error.
    bool compositorPlaces = false;
    friend bool operator==(const DisplayPlatformChoice&, const DisplayPlatformChoice&) = default;
};

// From the values of WAYLAND_DISPLAY, QT_QPA_PLATFORM and DISPLAY, each empty when unset.
DisplayPlatformChoice chooseDisplayPlatform(std::string_view waylandDisplay,
                                            std::string_view qpaPlatform, std::string_view display);

// Reads the environment and applies the choice: sets QT_QPA_PLATFORM, says what the user should
// know, in the language of `strings`. Call it before the application object is made.
void applyDisplayPlatform(const StringTable& strings);

// What the window system looks like before Qt is asked to open it. Qt ends the program with
// an abort when it cannot: this says so first, in one line.
struct DisplayEnvironment {
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string qpaPlatform;     // -platform, else QT_QPA_PLATFORM, after the choice above
    std::string display;         // -display, else DISPLAY
};

struct DisplayProbes {
    std::function<bool(std::string_view display)> connectsToX;
    std::function<bool()> hasWaylandPlugin;
    std::function<bool(std::string_view waylandDisplay)> connectsToWayland;
};

// The line to say and exit with when there is no display to run on; empty when there is one,
// or when a platform asked for by name other than xcb is Qt's to open.
std::string displayProblem(const DisplayEnvironment& environment, const DisplayProbes& probes,
                           const StringTable& strings);

}  // namespace tacklet
