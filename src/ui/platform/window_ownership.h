// What the window manager is told of the program's windows before it takes them over. Memos
// belong to the program without being windows of their own to the desktop: no entry in a
// taskbar or a pager. They are normal windows, transient for nothing: a utility window is
// hidden by some window managers while another program is active, a transient one is minimised
// with its owner, and a window transient for a window with a modal dialog takes no input while
// the dialog is open. Memos and the desktop icon are on every workspace, so that the user finds
// them wherever they are and no workspace holds on to the program; a dialog, transient for the
// icon or for none, then opens on the workspace the user is on.
#pragma once

#include <Qt>

#include <cstdint>
#include <optional>

class QWidget;
struct xcb_connection_t;

namespace tacklet {

class WindowOwnership {
  public:
    // Marks windows over Qt's X connection; without one it marks none.
    explicit WindowOwnership(xcb_connection_t* connection) : connection_(connection) {}

    // The flags such a window is made with.
    static Qt::WindowFlags flags();

    // The two marks are set once the native window is made and before each time it is shown:
    // a window manager forgets a window's marks when it is hidden.
    // A memo: no taskbar or pager entry, on every workspace.
    void mark(QWidget& window);
    // The desktop icon: on every workspace, and only moved or closed by the window manager,
    // never minimised, maximised or resized (its size is fixed as well).
    void markDesktopIcon(QWidget& window);
    // A window shown already, marked for every workspace, that the window manager has put on
    // one: it goes back on all of them. mutter does that to a modal dialog's owner.
    void keepOnEveryWorkspace(QWidget& window);

    // Whether the window is out of sight only because the user went to another workspace than
    // the one it is on.
    bool hiddenWithItsWorkspace(const QWidget& window);

  private:
    bool knowAtoms();
    std::optional<std::uint32_t> cardinal(std::uint32_t window, std::uint32_t property);
    bool hasState(std::uint32_t window, std::uint32_t state);
    void setStates(const QWidget& window, bool skipTaskbar);
    void setWorkspace(const QWidget& window, std::uint32_t workspace);
    std::uint32_t root(const QWidget& window);

    xcb_connection_t* connection_;
    // The X atoms, asked for once.
    bool atomsKnown_ = false;
    struct Atoms {
        std::uint32_t state = 0;
        std::uint32_t skipTaskbar = 0;
        std::uint32_t skipPager = 0;
        std::uint32_t sticky = 0;
        std::uint32_t hidden = 0;
        std::uint32_t desktop = 0;
        std::uint32_t currentDesktop = 0;
        std::uint32_t motifHints = 0;
    } atoms_;
    std::uint32_t root_ = 0;
};

}  // namespace tacklet
