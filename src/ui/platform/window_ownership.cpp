/*
 * Tells the window manager, through X properties and messages, how to treat the program's own
 * windows: on every workspace, and in or out of the taskbar and pager. Windows not yet mapped get
 * their properties written directly, while a mapped one has its workspace requested through the
 * root window. The public methods that touch a window first check that it has a native handle and
 * that knowAtoms() succeeds, because the private helpers rely on both. The atoms and the root are
 * looked up on first need and kept.
 */
#include "ui/platform/window_ownership.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/platform/workspace.h"

namespace tacklet {

namespace {

// The Motif hints a window manager reads for what it may do with a window.
constexpr std::uint32_t kMotifFunctionsAndDecorations = 0x1 | 0x2;
constexpr std::uint32_t kMotifMove = 0x4;
constexpr std::uint32_t kMotifClose = 0x20;

template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> owned(Reply* reply) {
    return {reply, std::free};
}

// winId() would create a native window where there is none, so callers check windowHandle() first.
xcb_window_t windowOf(const QWidget& window) {
    return static_cast<xcb_window_t>(window.winId());
}

}  // namespace

// Qt::Window keeps the widget a top-level window even when it has a parent.
Qt::WindowFlags WindowOwnership::flags() {
    return Qt::Window | Qt::FramelessWindowHint;
}

// False only without a connection. An atom whose reply fails is kept as XCB_ATOM_NONE, and the
// names are not asked for again.
bool WindowOwnership::knowAtoms() {
    if (connection_ == nullptr) {
        return false;
    }
    if (atomsKnown_) {
        return true;
    }
    // All asked for before any answer is awaited: one round trip.
    const struct {
        const char* name;
        std::uint32_t* atom;
    } wanted[] = {{"_NET_WM_STATE", &atoms_.state},
                  {"_NET_WM_STATE_SKIP_TASKBAR", &atoms_.skipTaskbar},
                  {"_NET_WM_STATE_SKIP_PAGER", &atoms_.skipPager},
                  {"_NET_WM_STATE_STICKY", &atoms_.sticky},
                  {"_NET_WM_STATE_HIDDEN", &atoms_.hidden},
                  {"_NET_WM_DESKTOP", &atoms_.desktop},
                  {"_NET_CURRENT_DESKTOP", &atoms_.currentDesktop},
                  {"_MOTIF_WM_HINTS", &atoms_.motifHints}};
    // Cookie i belongs to wanted[i], so the second loop stores each answer in the field that
    // stands beside its name.
    xcb_intern_atom_cookie_t cookies[std::size(wanted)];
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        cookies[i] =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(wanted[i].name)),
                            wanted[i].name);
    }
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        auto reply = owned(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        *wanted[i].atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    atomsKnown_ = true;
    return true;
}

// The geometry reply also carries the root of the window's screen. A failed reply leaves 0, so the
// next call asks again.
std::uint32_t WindowOwnership::root(const QWidget& window) {
    if (root_ == 0) {
        auto reply = owned(xcb_get_geometry_reply(
            connection_, xcb_get_geometry(connection_, windowOf(window)), nullptr));
        root_ = reply ? reply->root : 0;
    }
    return root_;
}

// Reads one 32-bit value. A property that is missing, of another type or empty fails the format or
// length check and gives nullopt, which callers can tell from workspace 0.
std::optional<std::uint32_t> WindowOwnership::cardinal(std::uint32_t window,
                                                       std::uint32_t property) {
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

bool WindowOwnership::hasState(std::uint32_t window, std::uint32_t state) {
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atoms_.state, XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 atoms. The request asks for 64 atoms at most.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(states, states + count, state) != states + count;
}

void WindowOwnership::setStates(const QWidget& window, bool skipTaskbar) {
    // Set while the window is still unmapped: Qt adds its own states to these when it shows it.
    // Sticky too, for window managers that read the state and not the workspace.
    xcb_atom_t states[3];
    std::uint32_t count = 0;
    if (skipTaskbar) {
        states[count++] = atoms_.skipTaskbar;
        states[count++] = atoms_.skipPager;
    }
    // With skipTaskbar false this is states[0] and count ends at 1; otherwise it is states[2] and
    // count ends at 3. Only the filled entries are sent.
    states[count++] = atoms_.sticky;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, windowOf(window), atoms_.state,
                        XCB_ATOM_ATOM, 32, count, states);
}

// Writes the property itself, which a window manager reads when the window is mapped. For a window
// already shown, keepOnEveryWorkspace() sends a request instead.
void WindowOwnership::setWorkspace(const QWidget& window, std::uint32_t workspace) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, windowOf(window), atoms_.desktop,
                        XCB_ATOM_CARDINAL, 32, 1, &workspace);
}

// Call it once the native window exists but before it is shown; without a handle it does nothing.
void WindowOwnership::mark(QWidget& window) {
    if (window.windowHandle() == nullptr || !knowAtoms()) {
        return;
    }
    setStates(window, true);
    setWorkspace(window, kEveryWorkspace);
}

// Unlike mark(), leaves the window in the taskbar and pager, and limits what the window manager
// offers for it. The same order holds: after the handle exists, before the window is shown.
void WindowOwnership::markDesktopIcon(QWidget& window) {
    if (window.windowHandle() == nullptr || !knowAtoms()) {
        return;
    }
    setStates(window, false);
    setWorkspace(window, kEveryWorkspace);
    // Qt gives a frameless window every function; this one may only be moved and closed. A
    // window manager that minimises it anyway finds the minimise guard.
    const std::uint32_t hints[5] = {kMotifFunctionsAndDecorations, kMotifMove | kMotifClose, 0, 0,
                                    0};
    // The five values are flags, functions, decorations, input mode and status. The flags declare
    // the second and third valid, so the 0 in third place asks for no decorations. The property's
    // type is the same atom as its name.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, windowOf(window), atoms_.motifHints,
                        atoms_.motifHints, 32, 5, hints);
}

void WindowOwnership::keepOnEveryWorkspace(QWidget& window) {
    // A window without the workspace property gives nullopt, which differs from kEveryWorkspace,
    // so the request is still sent. One that is already on every workspace causes no message.
    if (window.windowHandle() == nullptr || !window.isVisible() || !knowAtoms() ||
        cardinal(windowOf(window), atoms_.desktop) == kEveryWorkspace) {
        return;
    }
    // A mapped window's workspace is the window manager's: asked for, as a pager asks.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = windowOf(window);
    message.type = atoms_.desktop;
    message.data.data32[0] = kEveryWorkspace;
    message.data.data32[1] = 1;  // from an application
    // The event goes to the root, where the window manager listens with these masks;
    // message.window says which window is meant.
    xcb_send_event(connection_, 0, root(window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

bool WindowOwnership::hiddenWithItsWorkspace(const QWidget& window) {
    if (window.windowHandle() == nullptr || !knowAtoms()) {
        return false;
    }
    // The qualified name picks the free function; unqualified, it would find this member. A
    // workspace that cannot be read is passed on as nullopt for that function to judge.
    return tacklet::hiddenWithItsWorkspace(cardinal(windowOf(window), atoms_.desktop),
                                           cardinal(root(window), atoms_.currentDesktop),
                                           hasState(windowOf(window), atoms_.hidden));
}

}  // namespace tacklet
