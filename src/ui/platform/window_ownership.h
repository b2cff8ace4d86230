// Windows that belong to another window of the program, as the memos belong to the program's
// icon: no entry of their own in a taskbar or a pager, and transient for their owner where
// there is one to be transient for. A window manager refuses a window that is transient for a
// window never shown, so without an owner (the icon lives in the system tray) they are
// transient for none.
#pragma once

#include <Qt>

#include <cstdint>

class QWidget;

namespace tacklet {

class WindowOwnership {
  public:
    // `owner` may be null.
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }

    // For a window with the owner, a tool window of it; without one, a window of its own.
    Qt::WindowFlags flags() const;
    // Call once the native window is made and before it is first shown.
    void mark(QWidget& window);

  private:
    QWidget* owner_ = nullptr;
    // The X atoms, asked for once.
    bool atomsKnown_ = false;
    std::uint32_t state_ = 0;
    std::uint32_t skipTaskbar_ = 0;
    std::uint32_t skipPager_ = 0;
};

}  // namespace tacklet
