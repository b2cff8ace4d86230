// A window manager for tests that places each window only after the X server has shown it, as
// fluxbox and KWin may, and moves it again much later, as a user's move through a window
// manager would. It frames nothing and honours every request.
//
// late_placer LOG: 150 ms after it maps a window it moves it by (37, 23), 8 s after by (20, 10)
// more, each time telling the window with a synthetic ConfigureNotify as ICCCM asks; each move
// is written to LOG as "placed <window>" or "moved <window>" (its number) once the X server has
// done it.
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// `after` counts from the moment the window was mapped, not from the step before; `dx` and `dy`
// are added to wherever the window is when the step runs.
struct Step {
    Clock::duration after;
    int dx;
    int dy;
    const char* word;
};
// Keep these in rising order of `after`, since a window's steps are taken strictly by index. A
// window mapped at (100, 100) and otherwise left alone goes to (137, 123) at 150 ms and to (157,
// 133) at 8 s.
constexpr Step kSteps[] = {{150ms, 37, 23, "placed"}, {8s, 20, 10, "moved"}};

// `nextStep` indexes `kSteps`. Once it reaches the end the entry is idle, and stays in the map
// until the window is unmapped or destroyed.
struct Managed {
    Clock::time_point mappedAt;
    size_t nextStep = 0;
};

// Waits for a round trip to the server. The 0 for only-if-exists has the server create an unknown
// name, so XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr), free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Follows the EWMH convention for showing that a window manager runs: the root names a small
// window, and that window carries the same property naming itself, which tells a live manager from
// a stale property on the root.
void announce(xcb_connection_t* c, xcb_screen_t* screen) {
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t supporting = atom(c, "_NET_SUPPORTING_WM_CHECK");
    for (xcb_window_t w : {screen->root, check}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, supporting, XCB_ATOM_WINDOW, 32, 1,
                            &check);
    }
}

// Works from the geometry the server reports now, so a move the client made between steps is kept
// and the offset is added to it. A window that no longer exists gets no log line, and its step
// still counts as taken.
void move(xcb_connection_t* c, xcb_window_t w, const Step& step, FILE* log) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), free);
    if (!g) {
        return;  // gone
    }
    const int16_t x = static_cast<int16_t>(g->x + step.dx);
    const int16_t y = static_cast<int16_t>(g->y + step.dy);
    // The protocol carries each value in 32 bits, so a negative coordinate is sign-extended: -5
    // goes out as 0xFFFFFFFB.
    const uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_configure_notify_event_t told{};
    told.response_type = XCB_CONFIGURE_NOTIFY;
    told.event = w;
    told.window = w;
    told.x = x;
    told.y = y;
    told.width = g->width;
    told.height = g->height;
    told.border_width = g->border_width;
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&told));
    // Written once the server has done it: a test reading it may look at once.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::fprintf(log, "%s %u\n", step.word, w);
    // A stream to a file is normally buffered, so without the flush the line could stay in this
    // process while a test waits for it.
    std::fflush(log);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: late_placer LOG\n");
        return 2;
    }
    FILE* log = std::fopen(argv[1], "w");
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!log || xcb_connection_has_error(c)) {
        return 1;
    }
    // The display string chooses a screen by number, and the setup data offers the screens only
    // through an iterator, so step along to it.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;
    const uint32_t redirect =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Only one client at a time may select substructure redirect on a root window. The checked
    // request waits for the server's answer, so a refusal is known here, before this program
    // announces itself as the window manager.
    if (xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root,
                                                                  XCB_CW_EVENT_MASK, &redirect))) {
        std::fprintf(stderr, "late_placer: another window manager runs\n");
        return 1;
    }
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    announce(c, screen);
    xcb_flush(c);

    std::map<xcb_window_t, Managed> managed;
    for (;;) {
        // Due steps first, then wait for an event or the next step.
        Clock::time_point next = Clock::time_point::max();
        const Clock::time_point now = Clock::now();
        for (auto& [w, m] : managed) {
            // A loop rather than a single test, so steps that fell due together run in order
            // within one pass. The index is tested first, which keeps `kSteps` from being read
            // past its end.
            while (m.nextStep < std::size(kSteps) && m.mappedAt + kSteps[m.nextStep].after <= now) {
                move(c, w, kSteps[m.nextStep++], log);
            }
            if (m.nextStep < std::size(kSteps)) {
                next = std::min(next, m.mappedAt + kSteps[m.nextStep].after);
            }
        }
        // Polling for events does not send buffered requests. Without this, a map or configure
        // request from the last pass could sit unsent while the program sleeps.
        xcb_flush(c);
        // Ask xcb before sleeping on the socket: the round trips in `move` may already have read
        // events into xcb's queue, and the descriptor would not show those as readable.
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) {
                return 0;  // the server is gone
            }
            const int timeout = next == Clock::time_point::max()
                                    ? -1
                                    : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(
                                                           next - Clock::now())
                                                           .count());
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, std::max(timeout, 0));
            continue;
        }
        // The top bit marks an event sent by another client; masking it off treats such events
        // like the server's own.
        switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t w = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
                // WM_STATE holds the state, 1 for normal, and an icon window, here none. It is set
                // before the map request so that a client seeing its window mapped finds the state
                // in place.
                const uint32_t normal[] = {1, XCB_NONE};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wmState, wmState, 32, 2, normal);
                xcb_map_window(c, w);
                // Assigning replaces an existing entry, so a window mapped again starts over from
                // the first step.
                managed[w] = Managed{Clock::now()};
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                auto* r = reinterpret_cast<xcb_configure_request_event_t*>(event);
                // One slot for each of the seven mask bits. The server reads the values in rising
                // bit order with no gaps, so the tests below must keep this order: a mask of X and
                // WIDTH gives {x, width}.
                uint32_t values[7];
                int n = 0;
                const uint16_t mask = r->value_mask;
                if (mask & XCB_CONFIG_WINDOW_X)
                    values[n++] = static_cast<uint32_t>(r->x);
                if (mask & XCB_CONFIG_WINDOW_Y)
                    values[n++] = static_cast<uint32_t>(r->y);
                if (mask & XCB_CONFIG_WINDOW_WIDTH)
                    values[n++] = r->width;
                if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                    values[n++] = r->height;
                if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                    values[n++] = r->border_width;
                if (mask & XCB_CONFIG_WINDOW_SIBLING)
                    values[n++] = r->sibling;
                if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
                    values[n++] = r->stack_mode;
                xcb_configure_window(c, r->window, mask, values);
                break;
            }
            // Forgetting the window cancels its remaining steps. Erasing one that is not in the
            // map does nothing, so an unmap followed by a destroy is fine.
            case XCB_UNMAP_NOTIFY:
                managed.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
                break;
            case XCB_DESTROY_NOTIFY:
                managed.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
                break;
            default:
                break;
        }
        // xcb hands over each event as allocated memory the caller must free. The cases leave only
        // the switch, so they all arrive here.
        free(event);
    }
}
