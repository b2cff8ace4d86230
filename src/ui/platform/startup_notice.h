// Startup notification over an X connection: a later start tells the desktop that the running
// program is about to show a window the user asked for, and that window, marked with the
// launch's ID, may take the keyboard; the program says when the launch is over. Works on any
// xcb connection, Qt's own (through the `WindowSystem`) or that of a later start, which has no
// Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace tacklet {

class StartupNotice {
  public:
    // Screen `screen` of the display of `connection`.
    StartupNotice(xcb_connection_t* connection, int screen);
    ~StartupNotice();
    StartupNotice(const StartupNotice&) = delete;
    StartupNotice& operator=(const StartupNotice&) = delete;

    // The X server's time now, which is after the user's action that asked for the launch.
    // Waits for the server's answer on the connection: not on Qt's, whose events Qt reads.
    std::optional<std::uint32_t> serverTime();
    // "new: ..." or "remove: ..." to the desktop.
    void send(const std::string& message);
    // Marks a window that is not shown yet as the launch's.
    void markWindow(std::uint32_t window, const std::string& id);

  private:
    std::uint32_t messenger();
    std::uint32_t atom(const char* name);

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint32_t messenger_ = 0;
};

// The new launch a later start reports for a window it asks the running program to show:
// the launcher's own where it was started by one ($DESKTOP_STARTUP_ID), else one of its own,
// announced now. Empty without a display.
std::string beginLaunch(const std::string& launcherId, const std::string& display);
// Ends a launch that no window of the program will end.
void endLaunch(const std::string& id, const std::string& display);

}  // namespace tacklet
