/*
 * Picks between XWayland and Wayland from three environment values, then checks whether the
 * display to be used can be reached. The choice is written into QT_QPA_PLATFORM, so a later
 * reading of the environment sees it. The check only returns text, empty for no problem, and
 * leaves ending the program to its caller.
 */
#include "core/app/display_platform.h"

#include <cstdlib>

#include "core/app/command_line_text.h"
#include "core/app/environment.h"
#include "core/res/string_table.h"

namespace tacklet {

DisplayPlatformChoice chooseDisplayPlatform(std::string_view waylandDisplay,
                                            std::string_view qpaPlatform,
                                            std::string_view display) {
    // A platform asked for by name is the user's choice.
    if (waylandDisplay.empty() || !qpaPlatform.empty()) {
        return {};
    }
    if (!display.empty()) {
        return {"xcb", {}};
    }
    return {{}, true};
}

void applyDisplayPlatform(const StringTable& strings) {
    DisplayPlatformChoice choice = chooseDisplayPlatform(
        environment("WAYLAND_DISPLAY"), environment("QT_QPA_PLATFORM"), environment("DISPLAY"));
    // A platform is chosen only when QT_QPA_PLATFORM was empty, so overwriting it loses no setting
    // of the user's.
    if (!choice.platform.empty()) {
        ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    }
    if (choice.compositorPlaces) {
        tellTerminal(strings.text(IDS_WAYLAND_PLACES_MEMOS));
    }
}

std::string displayProblem(const DisplayEnvironment& environment, const DisplayProbes& probes,
                           const StringTable& strings) {
    const std::string& platform = environment.qpaPlatform;
    // On Wayland without XWayland: Qt's Wayland plugin, and a compositor to speak to.
    if (platform.empty() && !environment.waylandDisplay.empty() && environment.display.empty()) {
        // The plugin comes first: without it a compositor that answers would be of no use.
        if (!probes.hasWaylandPlugin()) {
            return noWaylandPluginText(strings);
        }
        if (!probes.connectsToWayland(environment.waylandDisplay)) {
            return cannotConnectWaylandText(strings, environment.waylandDisplay);
        }
        return {};
    }
    // An empty platform counts as xcb from here on, so both need an X display.
    if (!platform.empty() && platform != "xcb") {
        return {};
    }
    if (environment.display.empty()) {
        return noDisplayText(strings);
    }
    if (!probes.connectsToX(environment.display)) {
        return cannotConnectText(strings, environment.display);
    }
    return {};
}

}  // namespace tacklet
