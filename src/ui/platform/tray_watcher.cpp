/*
 * Follows the owner of the X selection that stands for the system tray. The constructor interns
 * two atoms, joins the application's native event filters and asks for the owner once, without a
 * signal. After that, a client message of type manager_ or the end of the owner's window leads to
 * a new query, and trayChanged goes out only when owner_ turns from zero to nonzero or back. The
 * filter returns false throughout, so Qt gets these events too.
 */
#include "ui/platform/tray_watcher.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tacklet {

namespace {

// Waits for the server's answer. The 0 has the atom made if no client has named it yet, so a tray
// that comes later shares it.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

TrayWatcher::TrayWatcher(xcb_connection_t* connection) : connection_(connection) {
    xcb_connection_t* c = connection_;
    if (c == nullptr) {
        return;
    }
    int screen = 0;
    // In "my.host:0" the last dot stands before the colon and belongs to the host, so the screen
    // stays 0.
    if (const char* display = std::getenv("DISPLAY")) {
        // ":0.1" is screen 1 of display 0.
        if (const char* dot = std::strrchr(display, '.');
            dot != nullptr && dot > std::strchr(display, ':')) {
            screen = std::atoi(dot + 1);
        }
    }
    selection_ = internAtom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    manager_ = internAtom(c, "MANAGER");
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
    lookForTray();
}

TrayWatcher::~TrayWatcher() {
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void TrayWatcher::lookForTray() {
    xcb_connection_t* c = connection_;
    if (c == nullptr) {
        return;
    }
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr);
    owner_ = reply != nullptr ? reply->owner : 0;
    std::free(reply);
    if (owner_ != 0) {
        // Told when the tray's window goes, which is when the tray ends.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, owner_, XCB_CW_EVENT_MASK, &mask);
        // Requests wait in a buffer on the client's side; without the flush the server might not
        // have the mask when the tray ends.
        xcb_flush(c);
    }
}

bool TrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The mask drops the bit that marks a sent event: a sent client message arrives as 0xA1 and
    // still matches XCB_CLIENT_MESSAGE, 0x21.
    switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == manager_ && m->format == 32 && m->data.data32[1] == selection_) {
                // One tray replacing another updates owner_ but emits nothing, as a tray was known
                // before.
                const bool had = owner_ != 0;
                lookForTray();
                if (owner_ != 0 && !had) {
                    emit trayChanged(true);
                }
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (owner_ != 0 && d->window == owner_) {
                // Another tray may have taken over already.
                lookForTray();
                if (owner_ == 0) {
                    emit trayChanged(false);
                }
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace tacklet
