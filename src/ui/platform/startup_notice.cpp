/*
 * Speaks the X startup notification protocol over a plain xcb connection. `beginLaunch` passes on
 * a launcher's ID, or opens its own connection, takes the server's time from a property change,
 * builds an ID with it and broadcasts "new"; `endLaunch` broadcasts "remove" for an ID. Both do so
 * through a `StartupNotice`, which borrows the connection and creates one hidden window on first
 * need, both to receive the time and to name as the sender. The connection must outlive the
 * notice, whose destructor still sends requests on it.
 */
#include "ui/platform/startup_notice.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/app/startup_notification.h"

namespace tacklet {

StartupNotice::StartupNotice(xcb_connection_t* connection, int screen) : connection_(connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Stops at the last screen when the number is too high, so that `data` still points at a
    // screen: with 2 screens and number 5, `rem` goes from 2 to 1 and the loop ends.
    for (int i = 0; i < screen && screens.rem > 1; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;
}

StartupNotice::~StartupNotice() {
    if (messenger_ != 0) {
        xcb_destroy_window(connection_, messenger_);
        xcb_flush(connection_);
    }
}

// Asks the server and waits for the answer on each call, as nothing is cached. The 0 for "only if
// it exists" makes the server create an unknown name; a failed request gives 0, which is no atom.
std::uint32_t StartupNotice::atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const std::uint32_t a = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return a;
}

std::uint32_t StartupNotice::messenger() {
    if (messenger_ == 0) {
        // A window of the sender's own, never shown, that hears of its own property changes.
        messenger_ = xcb_generate_id(connection_);
        // The values must stand in the order of their mask bits, lowest first: override-redirect,
        // then the event mask.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, messenger_, root_, -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    return messenger_;
}

// Takes the time from the property event that its own change causes. Other events read meanwhile
// are freed and lost, so the connection must have no other reader that needs them.
std::optional<std::uint32_t> StartupNotice::serverTime() {
    const std::uint32_t window = messenger();
    const std::uint32_t property = atom("_TACKLET_TIME");
    // Appending nothing changes nothing but still tells, with the server's time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    // Waiting does not send what is buffered: without the flush the server would never see the
    // change and the loop could wait forever.
    xcb_flush(connection_);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        std::unique_ptr<xcb_generic_event_t, void (*)(void*)> owned(event, std::free);
        // The top bit only marks events sent by another client, so it is masked off: 0x9C and 0x1C
        // are both a property notification.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == window && notify->atom == property) {
                return notify->time;
            }
        }
    }
    return std::nullopt;  // the connection broke
}

// Cuts the message into client messages that all carry the same window, by which a receiver can
// tell which pieces belong together. Only the first has the "begin" type.
void StartupNotice::send(const std::string& message) {
    const std::uint32_t begin = atom("_NET_STARTUP_INFO_BEGIN");
    const std::uint32_t more = atom("_NET_STARTUP_INFO");
    bool first = true;
    for (const auto& piece : startupMessagePieces(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = messenger();
        event.type = first ? begin : more;
        // `data8` holds 20 bytes, so no piece may be longer. What a shorter piece leaves free
        // stays zero from `event{}`.
        std::memcpy(event.data.data8, piece.data(), piece.size());
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
    }
    xcb_flush(connection_);
}

void StartupNotice::markWindow(std::uint32_t window, const std::string& id) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_STARTUP_ID"),
                        atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(id.size()), id.data());
    xcb_flush(connection_);
}

namespace {

// Owns a connection for the length of a scope; `connection` is null when the display could not be
// opened. `screen` comes from the display name: ":0.1" gives 1.
struct XDisplay {
    xcb_connection_t* connection = nullptr;
    int screen = 0;
    explicit XDisplay(const std::string& name) {
        connection = xcb_connect(name.c_str(), &screen);
        if (xcb_connection_has_error(connection) != 0) {
            // xcb returns an object even when connecting fails, and it has to be released like a
            // working one.
            xcb_disconnect(connection);
            connection = nullptr;
        }
    }
    ~XDisplay() {
        if (connection != nullptr) {
            // The server drops what it has not done yet of a client that goes: one answer
            // waited for, and everything sent before is done.
            std::free(
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            xcb_disconnect(connection);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
};

}  // namespace

std::string beginLaunch(const std::string& launcherId, const std::string& display) {
    if (isStartupId(launcherId)) {
        return launcherId;  // the launcher announced it already
    }
    if (display.empty()) {
        return {};
    }
    XDisplay x(display);
    if (x.connection == nullptr) {
        return {};
    }
    // Declared after `x`, so it is destroyed first and its window goes while the connection is
    // still open.
    StartupNotice notice(x.connection, x.screen);
    const std::optional<std::uint32_t> now = notice.serverTime();
    if (!now) {
        return {};
    }
    // Zeroed and offered one byte short, so that a host name cut to fit still ends in a null.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string id = makeStartupId("tacklet", static_cast<long>(::getpid()), host, *now);
    notice.send(startupMessage("new", {{"ID", id},
                                       {"NAME", "Tacklet"},
                                       {"SCREEN", std::to_string(x.screen)},
                                       {"BIN", "tacklet"},
                                       {"ICON", "tacklet"}}));
    return id;
}

void endLaunch(const std::string& id, const std::string& display) {
    if (!isStartupId(id) || display.empty()) {
        return;
    }
    XDisplay x(display);
    if (x.connection != nullptr) {
        // The temporary lasts until the end of this statement: its window is destroyed after the
        // message is sent and before `x` disconnects.
        StartupNotice(x.connection, x.screen).send(startupMessage("remove", {{"ID", id}}));
    }
}

}  // namespace tacklet
