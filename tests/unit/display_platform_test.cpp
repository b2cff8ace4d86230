/*
 * Checks two decisions about the display, made from environment values passed in as plain strings.
 * chooseDisplayPlatform picks the Qt platform and tells whether to warn, and displayProblem gives
 * one line of text when no usable display can be reached. Probes with fixed answers replace real
 * connections, so the results do not depend on the machine running the tests.
 */
#include <gtest/gtest.h>

#include "core/app/display_platform.h"
#include "core/res/string_table.h"

namespace tacklet {
namespace {

TEST(DisplayPlatform, WaylandSessionsGoThroughXWaylandWhenThereIsOne) {
    // "xcb" is chosen when a Wayland display and an X display are both set and no platform was
    // asked for. Without the X display the same session gets the warning. An empty platform leaves
    // the choice to Qt.
    struct Case {
        const char* name;
        const char* waylandDisplay;
        const char* qpaPlatform;
        const char* display;
        const char* platform;
        bool warns;
    } cases[] = {
        {"Wayland with XWayland", "wayland-0", "", ":0", "xcb", false},
        {"Wayland without XWayland", "wayland-0", "", "", "", true},
        {"a platform asked for by name", "wayland-0", "wayland", ":0", "", false},
        {"a platform asked for without XWayland", "wayland-0", "wayland", "", "", false},
        {"an X session", "", "", ":0", "", false},
        {"no display at all", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPlatformChoice choice =
            chooseDisplayPlatform(c.waylandDisplay, c.qpaPlatform, c.display);
        EXPECT_EQ(choice.platform, c.platform);
        EXPECT_EQ(choice.compositorPlaces, c.warns);
    }
}

TEST(DisplayPlatform, NoDisplayIsSaidInOneLineBeforeQtWouldAbort) {
    // Where DISPLAY is empty in an X session, all the probes answer yes, so the message can only
    // come from the missing value.
    struct Case {
        const char* name;
        DisplayEnvironment environment;
        bool xAnswers;
        bool waylandPlugin;
        bool waylandAnswers;
        const char* said;  // a part of the line, or "" for none
    } cases[] = {
        {"an X display that answers", {"", "", ":0"}, true, false, false, ""},
        {"an X display that does not",
         {"", "", ":9"},
         false,
         false,
         false,
         "X のディスプレイ :9 に接続できません"},
        {"no display at all", {"", "", ""}, true, true, true, "DISPLAY が設定されていません"},
        {"xcb asked for without a display",
         {"", "xcb", ""},
         true,
         true,
         true,
         "DISPLAY が設定されていません"},
        {"another platform asked for is Qt's", {"", "offscreen", ""}, false, false, false, ""},
        {"Wayland through XWayland", {"wayland-0", "xcb", ":1"}, true, false, false, ""},
        {"Wayland through an XWayland that does not answer",
         {"wayland-0", "xcb", ":1"},
         false,
         false,
         false,
         "X のディスプレイ :1 に接続できません"},
        {"Wayland without XWayland, no plugin",
         {"wayland-0", "", ""},
         false,
         false,
         true,
         "Wayland のプラットフォームプラグインがありません"},
        {"Wayland without XWayland, no compositor",
         {"wayland-0", "", ""},
         false,
         true,
         false,
         "Wayland のディスプレイ wayland-0 にも接続できません"},
        {"Wayland without XWayland, both there", {"wayland-0", "", ""}, false, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambdas ignore the display name they get and return the case's answer. They hold c
        // by reference, so they must not be used after this pass of the loop.
        DisplayProbes probes{[&](std::string_view) { return c.xAnswers; },
                             [&] { return c.waylandPlugin; },
                             [&](std::string_view) { return c.waylandAnswers; }};
        std::string said = displayProblem(c.environment, probes, StringTable());
        EXPECT_EQ(said.empty(), *c.said == '\0') << said;
        // An empty string is found in any string, so for cases without a message only the check
        // above decides.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (!said.empty()) {
            // The first line feed must also be the last character: exactly one line, and it is
            // ended.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
    }
}

}  // namespace
}  // namespace tacklet
