// Windows that belong to the program without being windows of their own to the desktop, as the
// memos: no entry in a taskbar or a pager. They are normal windows, transient for nothing: a
// utility window is hidden by some window managers while another program is active, a
// transient one is minimised with its owner, and a window transient for a window with a modal
// dialog takes no input while the dialog is open.
#pragma once

#include <Qt>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

namespace tacklet {

class WindowOwnership {
  public:
    // Marks windows over Qt's X connection; without one it marks none.
    explicit WindowOwnership(xcb_connection_t* connection) : connection_(connection) {}

    // The flags such a window is made with.
    static Qt::WindowFlags flags();
    // Call once the native window is made and before each time it is shown.
    void mark(QWidget& window);

  private:
    xcb_connection_t* connection_;
    // The X atoms, asked for once.
    bool atomsKnown_ = false;
    std::uint32_t state_ = 0;
    std::uint32_t skipTaskbar_ = 0;
    std::uint32_t skipPager_ = 0;
};

}  // namespace tacklet
