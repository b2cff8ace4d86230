#include <gtest/gtest.h>

#include "core/app/display_platform.h"

namespace tacklet {
namespace {

TEST(DisplayPlatform, WaylandSessionsGoThroughXWaylandWhenThereIsOne) {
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
        EXPECT_EQ(!choice.warning.empty(), c.warns);
        if (c.warns) {
            EXPECT_NE(choice.warning.find("Wayland"), std::string::npos) << choice.warning;
            EXPECT_EQ(choice.warning.back(), '\n');
        }
    }
}

}  // namespace
}  // namespace tacklet
