/*
 * Asks the X server which window owns the tray selection, climbs from it to the window just below
 * the root and keeps whether that chain can be seen. The constructor does the first lookup, so its
 * answer is read through traySeen() and no signal tells of it. From then on the native event
 * filter repeats the lookup when a tray announces itself, or when the tray's window or its panel
 * changes.
 */
#include "ui/platform/tray_watcher.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/platform/tray_sight.h"

namespace tacklet {

namespace {

template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> owned(Reply* reply) {
    return {reply, std::free};
}

// The 0 has the server make the atom if it does not exist, so the selection can be named before a
// tray has ever run. Waits for the reply; a failed one gives XCB_ATOM_NONE.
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
    if (const char* display = std::getenv("DISPLAY")) {
        // ":0.1" is screen 1 of display 0.
        if (const char* dot = std::strrchr(display, '.');
            dot != nullptr && dot > std::strchr(display, ':')) {
            // The dot must follow the colon: in "a.b:0" it belongs to the host name and the screen
            // stays 0.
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
    // With no owner the loop below does not run, and an empty chain is judged.
    auto owner =
        owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
    owner_ = owner ? owner->owner : 0;
    panel_ = 0;
    // From the owner up to the window just below the root, each mapped or not.
    TrayWindowChain chain;
    // A tray T inside a panel P gives a chain of two and panel_ = P; a tray directly below the
    // root leaves panel_ at 0.
    for (xcb_window_t w = owner_; w != 0;) {
        const auto attributesCookie = xcb_get_window_attributes(c, w);
        const auto treeCookie = xcb_query_tree(c, w);
        auto attributes = owned(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
        auto tree = owned(xcb_query_tree_reply(c, treeCookie, nullptr));
        if (!attributes || !tree) {
            break;  // gone meanwhile: what is left of it decides
        }
        // A mapped window under an unmapped parent counts as mapped here; the parent adds its own
        // entry.
        chain.push_back(attributes->map_state != XCB_MAP_STATE_UNMAPPED);
        if (tree->parent == tree->root || tree->parent == 0) {
            if (w != owner_) {
                panel_ = w;
            }
            break;
        }
        w = tree->parent;
    }
    seen_ = trayCanBeSeen(chain);
    // Told when the tray's window goes, which is when the tray ends, and when its panel is
    // shown or hidden.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    for (xcb_window_t w : {owner_, panel_}) {
        if (w != 0) {
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        }
    }
    // These requests have no reply to wait for, so without the flush they could stay in the
    // buffer.
    xcb_flush(c);
}

void TrayWatcher::lookAgain() {
    const bool was = seen_;
    lookForTray();
    if (seen_ != was) {
        emit trayChanged(seen_);
    }
}

bool TrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as the tray's announcement is: 161
    // becomes 33, XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == manager_ && m->format == 32 && m->data.data32[1] == selection_) {
                lookAgain();
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            // Another tray may have taken over already.
            const xcb_window_t w = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            if (w != 0 && (w == owner_ || w == panel_)) {
                lookAgain();
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            if (panel_ != 0 && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == panel_) {
                lookAgain();
            }
            break;
        case XCB_UNMAP_NOTIFY:
            if (panel_ != 0 &&
                reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == panel_) {
                lookAgain();
            }
            break;
        default:
            break;
    }
    // Qt still gets the event, whether or not it was of use here.
    return false;
}

}  // namespace tacklet
