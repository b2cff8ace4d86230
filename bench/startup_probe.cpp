// Starts a program and measures it from outside, through the X server: how long until its
// windows are on the screen, its peak resident memory then, and the processor time it takes
// while left alone afterwards; or, with --command, how long one of the user's commands takes once
// the windows are shown.
//
//   startup_probe [--skip-title TITLE] [--timeout SECONDS] [--check] [--process NAME PID]...
//                 [--command WHAT [--prepare COMMAND] [--geometry-out FILE]]
//                 <windows> <idle-seconds> <program> [args...]
//
// Two end points, both from the start of the process:
//   mapped   the window manager has shown (mapped the frames of) <windows> top-level windows;
//   painted  that, and each of them that can be seen has been drawn into: its picture is on
//            the screen.
// Windows titled TITLE (the program's icon, say) are not counted.
//
// How drawing is seen: the probe puts a DAMAGE object, reporting every drawing request as it
// happens, on each top-level window as soon as it is created, before the window manager can
// map it. A window's pixels only change while it is viewable, so its first damage is its first
// picture, whoever drew it (the program, or the server painting a background). A window that
// other windows cover entirely is never exposed, so it is never drawn, and nothing of it is on
// the screen: the server says which ones with VisibilityNotify, and such a window counts as
// done until it is uncovered, when it must be drawn again. This costs the server one event per
// drawing request and nothing more. Reading pixels back instead would mean asking the server
// being measured for images of thousands of windows, over and over, and a pixel of the memo
// colour may as well belong to another memo underneath.
//
// A window the window manager mapped before its DAMAGE object existed (the probe was held up)
// may have been drawn unseen: it counts as drawn, and the count is printed as unsure=.
//
// --check reads back two pixels of every memo that nothing covers once they count as painted:
// the corner must be the black border and the pixel inside it one of the memo colours.
//
// Memory: the program's peak resident size, and for the whole system its proportional share
// (pss_kib) when the peak is taken, memory it shares with another process (the X server reads
// shared-memory images) counted half to each. --process NAME PID (the X server, the window
// manager) adds how much that process's share grew from just before the start: what the
// program's windows cost there (the pictures the server keeps, the window manager's frames),
// and the processor time it took from the start to the painted end point.
//
// Prints one line: mapped_ms=... painted_ms=... mapped_ticks=... painted_ticks=... (processor
// time until then) peak_rss_kib=... idle_ticks=... idle_wakeups=... windows=... unsure=...
// pss_kib=... [NAME_growth_kib=... NAME_ticks=...]... [check_ok=... check_bad=...]
//
// --command measures what the program does at a command of the user's instead. Once the
// windows are mapped and have been left alone for a while, COMMAND (a shell line) runs to its end
// (it opens the program's menu, say), then the probe, through the XTEST extension or a command:
//   key:KEY       presses KEY (Return, Escape, Tab, space, or one lower-case letter or digit):
//                 moved_ms is the time until the last change of any memo's place or size, as
//                 the server's ConfigureNotify events tell (its frame's on the root, and its
//                 own), first_moved_ms until the first; a move to where the memo already is
//                 changes nothing. Done once no memo has had an event for two seconds;
//   double-click  double-clicks in the middle of a memo that nothing covers there: opened_ms is
//                 the time until another window is mapped, focused_ms until it has the keyboard;
//   open:LINE     runs the shell line (the program's --new, say): opened_ms and focused_ms too;
//   exit:LINE     runs the shell line: exited_ms is the time until it ends (the program's --save);
//   drag:STEPS    presses in the middle of a memo that nothing covers there and moves the pointer
//                 STEPS times by 3 and 2 pixels: lag_ms (the median) and lag_max_ms are the time
//                 from each step until the memo or its frame has moved.
// No DAMAGE object exists then: with one on each of 1,000 windows every move damages the windows
// it uncovers and the server reports each to the probe, which made Arrange of 1,000 memos up to
// twice as slow, unlike for different programs: the figure would be partly the probe's. Prints
// mapped_ms=... moved_ms=... first_moved_ms=... moved=... (memos moved or resized) configures=...
// (ConfigureNotify events of the memos and their frames) hints=... (changes of their
// WM_NORMAL_HINTS) opened_ms=... focused_ms=... exited_ms=... lag_ms=... lag_max_ms=... windows=...
// command_ticks=... (the program's processor time from the command to the end)
// [NAME_command_ticks=...]... [focused=TITLE], -1 for what does not apply.
// --geometry-out writes where each memo is afterwards, a line each: "x y width height min-width
// min-height title".
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "event_loop.h"

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

long statusKib(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return -1;
}

// The proportional set size: each page shared with other processes counted in equal parts.
long pssKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Pss:", 0) == 0) {
            return std::atol(line.c_str() + 4);
        }
    }
    return -1;
}

// User and system time of every thread, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// How often the threads of a process have gone to sleep and been woken again, or been put off
// the processor: every wake-up of an idle program counts.
long contextSwitches(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    long switches = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                switches += std::atol(line.c_str() + line.find(':') + 1);
            }
        }
    }
    return switches;
}

// A window's title (its WM_NAME, or the property named), or nothing.
std::string titleOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name = XCB_ATOM_WM_NAME) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string title;
    if (reply != nullptr) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return title;
}

xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

struct Window {
    xcb_damage_damage_t damage = 0;
    bool memo = false;
    bool drawn = false;
    bool seenVisibility = false;
    bool covered = false;  // fully obscured
    bool whole = false;    // nothing covers any of it
    bool unsure = false;
    bool moved = false;  // moved or resized since the command began
};

// What the memos went through since the command began.
struct Moves {
    double firstMs = -1;   // the first change of a memo's place or size
    double lastMs = -1;    // the last one
    double latestMs = -1;  // the last event of a memo's, whether it changed anything or not
    int configures = 0;    // ConfigureNotify events of the memos and their frames
    int changes = 0;       // those that changed a place or size
    int hints = 0;
};

// A window's place and size as one kind of ConfigureNotify tells them.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

// Watches every top-level window from its creation and keeps the count of memos shown but not
// yet on the screen; with `drawing` false it puts no DAMAGE object on them, and follows their
// moves instead.
class Watch {
  public:
    Watch(xcb_connection_t* c, std::string skipTitle, bool drawing)
        : c_(c), skipTitle_(std::move(skipTitle)), drawing_(drawing) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        if (drawing_) {
            const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
            if (damage == nullptr || !damage->present) {
                return;
            }
            damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
            std::free(
                xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        ready_ = true;
    }

    bool ready() const { return ready_; }
    int shown() const { return shown_; }
    int waiting() const { return waiting_; }
    int unsure() const {
        int count = 0;
        for (const auto& [id, w] : windows_) {
            count += static_cast<int>(w.memo && w.unsure);
        }
        return count;
    }

    // From now on no window is taken for a memo: the menus and dialogs a command opens are none.
    void stopTakingMemos() { memosTaken_ = true; }
    // From now on every move of a memo counts.
    void startCountingMoves() {
        takePlaces();
        counting_ = true;
        moves_ = {};
        opened_ = {};
        openedWindows_.clear();
        for (auto& [id, w] : windows_) {
            w.moved = false;
        }
    }
    const Moves& moves() const { return moves_; }
    // When the first window was mapped since the moves are counted, and when one of those took
    // the keyboard, and which.
    struct Opened {
        double mappedMs = -1;
        double focusedMs = -1;
        xcb_window_t focused = XCB_WINDOW_NONE;
    };
    const Opened& opened() const { return opened_; }

    // The middle of a memo that nothing covers there, on the screen, and the memo; nothing when
    // every memo's middle is covered.
    std::optional<std::pair<xcb_window_t, std::pair<int, int>>> uncoveredMemoMiddle() {
        for (xcb_window_t w : memos()) {
            auto size = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
            auto at = xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
            std::optional<std::pair<int, int>> middle;
            if (size != nullptr && at != nullptr) {
                middle = std::pair(at->dst_x + size->width / 2, at->dst_y + size->height / 2);
            }
            std::free(size);
            std::free(at);
            if (!middle) {
                continue;
            }
            // The top-level window there: the memo, or its frame.
            auto top = xcb_translate_coordinates_reply(
                c_,
                xcb_translate_coordinates(c_, root_, root_, static_cast<int16_t>(middle->first),
                                          static_cast<int16_t>(middle->second)),
                nullptr);
            const xcb_window_t child = top != nullptr ? top->child : xcb_window_t{XCB_WINDOW_NONE};
            std::free(top);
            auto client = clientOfFrame_.find(child);
            if ((client != clientOfFrame_.end() ? client->second : child) == w) {
                return std::pair(w, *middle);
            }
        }
        return std::nullopt;
    }
    int moved() const {
        int count = 0;
        for (const auto& [id, w] : windows_) {
            count += static_cast<int>(w.memo && w.moved);
        }
        return count;
    }

    void handle(xcb_generic_event_t* e) {
        const int type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            auto* create = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (create->parent == root_) {
                created(create->window);
            }
        } else if (type == XCB_REPARENT_NOTIFY) {
            auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            if (windows_.count(reparent->parent) != 0) {
                framed(reparent->parent, reparent->window);
            } else if (reparent->parent != root_) {
                // Put into a window inside the frame (icewm does): the server says which frame.
                trees_.emplace_back(reparent->window, xcb_query_tree(c_, reparent->parent));
                xcb_flush(c_);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (map->event == root_) {
                if (clientOfFrame_.count(map->window) == 0) {
                    // It may be the frame of a client whose frame is not known yet.
                    findFrames();
                }
                auto client = clientOfFrame_.find(map->window);
                mapped(client != clientOfFrame_.end() ? client->second : map->window);
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            configured(reinterpret_cast<xcb_configure_notify_event_t*>(e));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(e);
            auto it = windows_.find(property->window);
            if (counting_ && property->atom == XCB_ATOM_WM_NORMAL_HINTS && it != windows_.end() &&
                it->second.memo) {
                ++moves_.hints;
                moves_.latestMs = now();
            }
        } else if (type == XCB_FOCUS_IN) {
            auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(e);
            if (counting_ && opened_.focusedMs < 0 && focus->mode == XCB_NOTIFY_MODE_NORMAL &&
                focus->detail != XCB_NOTIFY_DETAIL_POINTER &&
                std::find(openedWindows_.begin(), openedWindows_.end(), focus->event) !=
                    openedWindows_.end()) {
                opened_.focusedMs = now();
                opened_.focused = focus->event;
            }
        } else if (type == XCB_VISIBILITY_NOTIFY) {
            auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(e);
            seen(visibility->window, visibility->state);
        } else if (type == damageEvent_) {
            auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            drawn(damage->drawable);
        }
    }

    bool awaitingReplies() const { return !pending_.empty() || !trees_.empty(); }

    // Settles whether each window was still unmapped when its damage object was made.
    void collectReplies() {
        findFrames();
        while (!pending_.empty()) {
            auto [window, cookie] = pending_.front();
            pending_.pop_front();
            xcb_get_window_attributes_reply_t* reply =
                xcb_get_window_attributes_reply(c_, cookie, nullptr);
            if (drawing_ && reply != nullptr && reply->map_state != XCB_MAP_STATE_UNMAPPED) {
                auto it = windows_.find(window);
                if (it != windows_.end()) {
                    Window& w = it->second;
                    bool wasWaiting = isWaiting(w);
                    w.unsure = true;
                    settle(w, wasWaiting);
                }
            }
            std::free(reply);
        }
    }

    std::vector<xcb_window_t> memos() const {
        std::vector<xcb_window_t> found;
        for (const auto& [id, w] : windows_) {
            if (w.memo) {
                found.push_back(id);
            }
        }
        return found;
    }

    std::vector<xcb_window_t> wholeMemos() const {
        std::vector<xcb_window_t> found;
        for (const auto& [id, w] : windows_) {
            if (w.memo && w.whole) {
                found.push_back(id);
            }
        }
        return found;
    }

  private:
    enum Visibility { kCovered, kVisible };

    bool isWaiting(const Window& w) const {
        return drawing_ && w.memo && !w.unsure && (!w.seenVisibility || (!w.covered && !w.drawn));
    }

    // Keeps the count of waiting memos as one window's state changes.
    void settle(const Window& w, bool wasWaiting) {
        bool now = isWaiting(w);
        waiting_ += static_cast<int>(now) - static_cast<int>(wasWaiting);
    }

    void framed(xcb_window_t frame, xcb_window_t client) {
        clientOfFrame_[frame] = client;
        // The frame's own damage would repeat its client's.
        auto it = windows_.find(frame);
        if (it != windows_.end() && it->second.damage != 0) {
            xcb_damage_destroy(c_, it->second.damage);
            it->second.damage = 0;
        }
    }

    // Climbs from each client's new parent to the frame on the root window.
    void findFrames() {
        while (!trees_.empty()) {
            auto [client, cookie] = trees_.front();
            trees_.pop_front();
            xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c_, cookie, nullptr);
            if (reply != nullptr) {
                const xcb_window_t parent = reply->parent;
                if (windows_.count(parent) != 0) {
                    framed(parent, client);
                } else if (parent != root_ && parent != XCB_WINDOW_NONE) {
                    trees_.emplace_front(client, xcb_query_tree(c_, parent));
                }
            }
            std::free(reply);
        }
    }

    void created(xcb_window_t id) {
        Window& w = windows_[id];
        uint32_t mask = 0;
        if (drawing_) {
            w.damage = xcb_generate_id(c_);
            xcb_damage_create(c_, w.damage, id, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
        } else {
            // Its own configure events (a resize inside a frame moves no frame), its hints, and
            // whether it has the keyboard.
            mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                   XCB_EVENT_MASK_FOCUS_CHANGE;
        }
        xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
        pending_.emplace_back(id, xcb_get_window_attributes(c_, id));
        xcb_flush(c_);
    }

    void mapped(xcb_window_t id) {
        if (memosTaken_) {
            // The first window a command opens: a dialog, say.
            if (counting_ && (windows_.count(id) == 0 || !windows_[id].memo)) {
                if (opened_.mappedMs < 0) {
                    opened_.mappedMs = now();
                }
                openedWindows_.push_back(id);
            }
            return;
        }
        if (!skipTitle_.empty() && titleOf(c_, id) == skipTitle_) {
            return;
        }
        Window& w = windows_[id];
        if (w.memo) {
            return;
        }
        bool wasWaiting = isWaiting(w);
        w.memo = true;
        ++shown_;
        settle(w, wasWaiting);
    }

    // A memo's place or size changes when the server's word of it changes: its top-level
    // window's (its frame's, or its own without one) place and size on the root, or its own
    // place in its parent and size. The window manager's word of it (synthetic events) only
    // repeats that, sometimes late. A move to where it already is changes nothing.
    struct Places {
        Geometry top, own;
    };

    void configured(const xcb_configure_notify_event_t* e) {
        const bool onRoot = e->event == root_;
        auto client = clientOfFrame_.find(e->window);
        const xcb_window_t id =
            onRoot && client != clientOfFrame_.end() ? client->second : e->window;
        auto it = windows_.find(id);
        auto places = places_.find(id);
        if (!counting_ || it == windows_.end() || !it->second.memo || places == places_.end()) {
            return;
        }
        const double at = now();
        ++moves_.configures;
        moves_.latestMs = at;
        if (!onRoot && (e->response_type & 0x80) != 0) {
            return;
        }
        Geometry& known = onRoot ? places->second.top : places->second.own;
        const Geometry told{e->x, e->y, e->width, e->height};
        if (told == known) {
            return;
        }
        known = told;
        ++moves_.changes;
        it->second.moved = true;
        moves_.lastMs = at;
        if (moves_.firstMs < 0) {
            moves_.firstMs = at;
        }
    }

    // Where each memo is before the command, as each kind of event would tell it.
    void takePlaces() {
        places_.clear();
        std::unordered_map<xcb_window_t, xcb_window_t> frameOf;
        for (const auto& [frame, client] : clientOfFrame_) {
            frameOf[client] = frame;
        }
        struct Asked {
            xcb_window_t memo;
            xcb_get_geometry_cookie_t top, own;
        };
        std::vector<Asked> asked;
        for (xcb_window_t memo : memos()) {
            auto frame = frameOf.find(memo);
            const xcb_window_t top = frame != frameOf.end() ? frame->second : memo;
            asked.push_back({memo, xcb_get_geometry(c_, top), xcb_get_geometry(c_, memo)});
        }
        for (const Asked& a : asked) {
            auto top = xcb_get_geometry_reply(c_, a.top, nullptr);
            auto own = xcb_get_geometry_reply(c_, a.own, nullptr);
            if (top != nullptr && own != nullptr) {
                places_[a.memo] = {{top->x, top->y, top->width, top->height},
                                   {own->x, own->y, own->width, own->height}};
            }
            std::free(top);
            std::free(own);
        }
    }

    void seen(xcb_window_t id, uint8_t state) {
        auto it = windows_.find(id);
        if (it == windows_.end()) {
            return;
        }
        Window& w = it->second;
        bool wasWaiting = isWaiting(w);
        const Visibility visibility = state == XCB_VISIBILITY_FULLY_OBSCURED ? kCovered : kVisible;
        w.whole = state == XCB_VISIBILITY_UNOBSCURED;
        bool uncovered = visibility == kVisible && (!w.seenVisibility || w.covered);
        if (uncovered && w.seenVisibility) {
            // Uncovered again: its picture has to be drawn anew.
            w.drawn = false;
        }
        w.seenVisibility = true;
        w.covered = visibility == kCovered;
        settle(w, wasWaiting);
    }

    void drawn(xcb_window_t id) {
        auto it = windows_.find(id);
        if (it == windows_.end()) {
            return;
        }
        Window& w = it->second;
        bool wasWaiting = isWaiting(w);
        w.drawn = true;
        settle(w, wasWaiting);
    }

    xcb_connection_t* c_;
    std::string skipTitle_;
    bool drawing_;
    xcb_window_t root_ = 0;
    int damageEvent_ = -1;
    bool ready_ = false;
    bool memosTaken_ = false;
    bool counting_ = false;
    Moves moves_;
    std::unordered_map<xcb_window_t, Places> places_;
    Opened opened_;
    std::vector<xcb_window_t> openedWindows_;
    std::unordered_map<xcb_window_t, Window> windows_;
    std::unordered_map<xcb_window_t, xcb_window_t> clientOfFrame_;
    // Clients in a window whose frame is still to be found, and the question asked of it.
    std::deque<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> trees_;
    std::deque<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> pending_;
    int shown_ = 0;
    int waiting_ = 0;
};

// The X connection as the event loop takes it.
class Connection {
  public:
    Connection(xcb_connection_t* c, Watch& watch) : c_(c), watch_(watch) {}

    bool next() {
        xcb_generic_event_t* e = xcb_poll_for_event(c_);
        if (e == nullptr) {
            return false;
        }
        // Errors (a window gone before the probe saw it) are no concern.
        if (e->response_type != 0) {
            watch_.handle(e);
        }
        std::free(e);
        return true;
    }
    bool awaiting() const { return watch_.awaitingReplies(); }
    void collect() { watch_.collectReplies(); }
    bool wait(double ms) {
        if (xcb_connection_has_error(c_)) {
            return false;
        }
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        return poll(&p, 1, ms < 0 ? -1 : static_cast<int>(std::ceil(ms))) > 0;
    }

  private:
    xcb_connection_t* c_;
    Watch& watch_;
};

// One pixel of a window as 0xRRGGBB, or -1.
long pixelOf(xcb_connection_t* c, xcb_window_t w, int x, int y) {
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y), 1, 1, 0xFFFFFFFF),
                            nullptr);
    long pixel = -1;
    if (reply != nullptr && xcb_get_image_data_length(reply) >= 4) {
        uint32_t value = 0;
        std::memcpy(&value, xcb_get_image_data(reply), 4);
        pixel = static_cast<long>(value & 0xFFFFFF);
    }
    std::free(reply);
    return pixel;
}

bool isMemoColour(long pixel) {
    for (long colour : {0xFFFFFFL, 0xFFFFAAL, 0x81FFC0L, 0xFF7FFFL, 0x81FFFFL}) {
        if (pixel == colour) {
            return true;
        }
    }
    return false;
}

// The keysym of a key name: Return, Escape, Tab, space or one lower-case letter or digit.
uint32_t keysymOf(const std::string& name) {
    if (name == "Return")
        return 0xFF0D;
    if (name == "Escape")
        return 0xFF1B;
    if (name == "Tab")
        return 0xFF09;
    if (name == "space")
        return 0x20;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0)
        return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
    return 0;
}

// The key that types the keysym without a modifier, or 0.
xcb_keycode_t keycodeOf(xcb_connection_t* c, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    xcb_keycode_t found = 0;
    if (mapping != nullptr) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perKey = mapping->keysyms_per_keycode;
        for (int k = 0; k < count && found == 0; ++k) {
            if (perKey > 0 && syms[k * perKey] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
            }
        }
        std::free(mapping);
    }
    return found;
}

// Where a window is on the screen, its size and its least size, and its title.
std::string geometryLine(xcb_connection_t* c, xcb_window_t w, xcb_atom_t titleAtom) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    auto size = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    auto hints = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    long minWidth = 0, minHeight = 0;
    if (hints != nullptr && xcb_get_property_value_length(hints) >= 7 * 4) {
        const auto* fields = static_cast<const uint32_t*>(xcb_get_property_value(hints));
        // flags, x, y, width, height, min width, min height: the least size if flagged.
        if ((fields[0] & 16) != 0) {
            minWidth = fields[5];
            minHeight = fields[6];
        }
    }
    std::string line;
    if (at != nullptr && size != nullptr) {
        line = std::to_string(at->dst_x) + " " + std::to_string(at->dst_y) + " " +
               std::to_string(size->width) + " " + std::to_string(size->height) + " " +
               std::to_string(minWidth) + " " + std::to_string(minHeight) + " " +
               titleOf(c, w, titleAtom);
    }
    std::free(at);
    std::free(size);
    std::free(hints);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string skipTitle;
    double timeoutMs = 120000;
    bool check = false;
    std::string command, prepare, geometryOut;
    struct Other {
        std::string name;
        pid_t pid = 0;
        long before = 0;
        long ticksBefore = 0;
        long ticks = -1;
    };
    std::vector<Other> others;
    while (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-') {
        if (argc > 3 && std::strcmp(argv[1], "--process") == 0) {
            others.push_back({argv[2], static_cast<pid_t>(std::atol(argv[3]))});
            argv += 3;
            argc -= 3;
        } else if (std::strcmp(argv[1], "--check") == 0) {
            check = true;
            argv += 1;
            argc -= 1;
        } else if (argc > 2 && std::strcmp(argv[1], "--skip-title") == 0) {
            skipTitle = argv[2];
            argv += 2;
            argc -= 2;
        } else if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
            timeoutMs = std::atof(argv[2]) * 1000;
            argv += 2;
            argc -= 2;
        } else if (argc > 2 && std::strcmp(argv[1], "--command") == 0) {
            command = argv[2];
            argv += 2;
            argc -= 2;
        } else if (argc > 2 && std::strcmp(argv[1], "--prepare") == 0) {
            prepare = argv[2];
            argv += 2;
            argc -= 2;
        } else if (argc > 2 && std::strcmp(argv[1], "--geometry-out") == 0) {
            geometryOut = argv[2];
            argv += 2;
            argc -= 2;
        } else {
            break;
        }
    }
    // What the command is, and what it says after its colon.
    const std::string kind = command.substr(0, command.find(':'));
    const std::string what = command.find(':') == std::string::npos
                                 ? std::string()
                                 : command.substr(command.find(':') + 1);
    const bool moving = !command.empty();
    const bool knownCommand = kind == "key" || kind == "double-click" || kind == "drag" ||
                              kind == "open" || kind == "exit";
    if (argc < 4 || (moving && (!knownCommand || (kind == "key" && keysymOf(what) == 0)))) {
        std::fprintf(stderr,
                     "usage: startup_probe [--skip-title TITLE] [--timeout SECONDS] [--check] "
                     "[--process NAME PID]... [--command key:KEY|double-click|drag:STEPS|"
                     "open:COMMAND|exit:COMMAND [--prepare COMMAND] [--geometry-out FILE]] "
                     "windows idle-seconds program [args...]\n");
        return 2;
    }
    const int expected = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    Watch watch(c, skipTitle, !moving);
    if (!watch.ready()) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    if (moving) {
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
        if (xtest == nullptr || !xtest->present) {
            std::fprintf(stderr, "the X server has no XTEST extension\n");
            return 2;
        }
    }
    Connection connection(c, watch);
    auto untilMs = [](double end) { return [end] { return std::max(0.0, end - now()); }; };

    for (Other& other : others) {
        other.before = pssKib(other.pid);
        other.ticksBefore = cpuTicks(other.pid);
    }
    const double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double mappedMs = -1, paintedMs = -1;
    long mappedTicks = -1, paintedTicks = -1;
    tacklet::bench::runUntil(
        connection,
        [&] {
            if (watch.shown() < expected) {
                return false;
            }
            const double at = now();
            if (mappedMs < 0) {
                mappedMs = at - start;
                mappedTicks = cpuTicks(pid);
            }
            if (moving || watch.waiting() != 0) {
                return moving;
            }
            paintedMs = at - start;
            paintedTicks = cpuTicks(pid);
            for (Other& other : others) {
                other.ticks = cpuTicks(other.pid) - other.ticksBefore;
            }
            return true;
        },
        untilMs(start + timeoutMs));

    // What the command took: -1 where it does not apply or never happened.
    struct Took {
        double movedMs = -1, firstMovedMs = -1;  // key: the memos' moves
        double openedMs = -1, focusedMs = -1;    // double-click, open: the window it opens
        double exitedMs = -1;                    // exit: the command's end
        double lagMs = -1, lagMaxMs = -1;        // drag: from each step to the memo's move
        long ticks = -1;
    } took;
    if (moving && mappedMs >= 0) {
        watch.stopTakingMemos();
        // The first key from XTEST switches the keyboard to its device, and every client reads
        // the keyboard's map anew: a shift, pressed and released now, keeps that out of the
        // figure.
        const xcb_keycode_t shift = keycodeOf(c, 0xFFE1);
        xcb_test_fake_input(c, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        auto never = [] { return false; };
        // Left alone long enough for anything started with the windows to end (a memo's place
        // counts as settled two seconds after it first appears).
        tacklet::bench::runUntil(connection, never, untilMs(now() + 3000));
        auto runCommand = [](const std::string& line) {
            pid_t child = fork();
            if (child == 0) {
                execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            return child;
        };
        if (!prepare.empty()) {
            pid_t preparing = runCommand(prepare);
            int status = 0;
            auto prepared = [&] { return waitpid(preparing, &status, WNOHANG) == preparing; };
            while (!tacklet::bench::runUntil(connection, prepared, [] { return 50.0; })) {
            }
        }
        // The pointer goes where a click or a drag begins, away from where it was: the windows
        // it leaves and enters have their say before the clock starts.
        std::optional<std::pair<xcb_window_t, std::pair<int, int>>> target;
        if (kind == "double-click" || kind == "drag") {
            target = watch.uncoveredMemoMiddle();
            if (!target) {
                std::fprintf(stderr, "no memo's middle is uncovered\n");
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                return 1;
            }
            const auto [x, y] = target->second;
            xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE,
                                static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
            xcb_flush(c);
        }
        // Whatever the preparation started has settled once nothing has come for half a second.
        tacklet::bench::runUntil(connection, never, [] { return 500.0; });
        watch.startCountingMoves();
        const long ticksBefore = cpuTicks(pid);
        for (Other& other : others) {
            other.ticksBefore = cpuTicks(other.pid);
        }
        auto fake = [&](uint8_t type, uint8_t detail) {
            xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        const double began = now();
        if (kind == "key") {
            const xcb_keycode_t key = keycodeOf(c, keysymOf(what));
            fake(XCB_KEY_PRESS, key);
            fake(XCB_KEY_RELEASE, key);
            xcb_flush(c);
            // Done once no window has moved for two seconds, or none has in the first ten.
            tacklet::bench::runUntil(connection, never, [&] {
                const Moves& moves = watch.moves();
                return moves.latestMs < 0 ? std::max(0.0, began + 10000 - now())
                                          : std::max(0.0, moves.latestMs + 2000 - now());
            });
            if (watch.moves().lastMs >= 0) {
                took.movedMs = watch.moves().lastMs - began;
                took.firstMovedMs = watch.moves().firstMs - began;
            }
        } else if (kind == "double-click" || kind == "open") {
            pid_t opening = -1;
            if (kind == "double-click") {
                for (int i = 0; i < 2; ++i) {
                    fake(XCB_BUTTON_PRESS, 1);
                    fake(XCB_BUTTON_RELEASE, 1);
                }
                xcb_flush(c);
            } else {
                opening = runCommand(what);
            }
            // Done once the window it opened has the keyboard.
            tacklet::bench::runUntil(
                connection, [&] { return watch.opened().focusedMs >= 0; }, untilMs(began + 30000));
            if (watch.opened().mappedMs >= 0) {
                took.openedMs = watch.opened().mappedMs - began;
            }
            if (watch.opened().focusedMs >= 0) {
                took.focusedMs = watch.opened().focusedMs - began;
            }
            if (opening > 0) {
                waitpid(opening, nullptr, 0);
            }
        } else if (kind == "exit") {
            pid_t running = runCommand(what);
            int status = 0;
            auto ended = [&] { return waitpid(running, &status, WNOHANG) == running; };
            while (!tacklet::bench::runUntil(connection, ended, [] { return 10.0; })) {
            }
            took.exitedMs = now() - began;
        } else if (kind == "drag") {
            // Pressed in the memo's middle, then moved a few pixels at a time: each step's lag
            // is the time until the memo (or its frame) has moved.
            const int steps = std::max(1, std::atoi(what.c_str()));
            auto [x, y] = target->second;
            fake(XCB_BUTTON_PRESS, 1);
            xcb_flush(c);
            tacklet::bench::runUntil(connection, never, [] { return 200.0; });
            std::vector<double> lags;
            for (int i = 0; i < steps; ++i) {
                x += 3;
                y += 2;
                const int before = watch.moves().changes;
                const double moved = now();
                xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE,
                                    static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
                xcb_flush(c);
                if (tacklet::bench::runUntil(
                        connection, [&] { return watch.moves().changes > before; },
                        untilMs(moved + 5000))) {
                    lags.push_back(watch.moves().lastMs - moved);
                }
                // Its window manager's echo of the move comes before the next step.
                tacklet::bench::runUntil(connection, never, [] { return 20.0; });
            }
            fake(XCB_BUTTON_RELEASE, 1);
            xcb_flush(c);
            if (static_cast<int>(lags.size()) == steps) {
                std::sort(lags.begin(), lags.end());
                took.lagMs = lags[lags.size() / 2];
                took.lagMaxMs = lags.back();
            }
        }
        took.ticks = cpuTicks(pid) - ticksBefore;
        for (Other& other : others) {
            other.ticks = cpuTicks(other.pid) - other.ticksBefore;
        }
        if (!geometryOut.empty()) {
            std::ofstream out(geometryOut);
            const xcb_atom_t title = atomOf(c, "_NET_WM_NAME");
            for (xcb_window_t w : watch.memos()) {
                out << geometryLine(c, w, title) << '\n';
            }
        }
    }

    int checkOk = 0, checkBad = 0;
    if (check && paintedMs >= 0) {
        for (xcb_window_t w : watch.wholeMemos()) {
            bool good = pixelOf(c, w, 0, 0) == 0 && isMemoColour(pixelOf(c, w, 1, 1));
            ++(good ? checkOk : checkBad);
        }
    }
    if (moving) {
        std::string ticks;
        for (const Other& other : others) {
            ticks += " " + other.name + "_command_ticks=" + std::to_string(other.ticks);
        }
        if (watch.opened().focused != XCB_WINDOW_NONE) {
            // Last on the line: a title may hold anything.
            ticks += " focused=" + titleOf(c, watch.opened().focused, atomOf(c, "_NET_WM_NAME"));
        }
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        xcb_disconnect(c);
        std::printf(
            "mapped_ms=%.1f moved_ms=%.1f first_moved_ms=%.1f moved=%d configures=%d "
            "hints=%d opened_ms=%.1f focused_ms=%.1f exited_ms=%.1f lag_ms=%.2f "
            "lag_max_ms=%.2f windows=%d command_ticks=%ld%s\n",
            mappedMs, took.movedMs, took.firstMovedMs, watch.moved(), watch.moves().configures,
            watch.moves().hints, took.openedMs, took.focusedMs, took.exitedMs, took.lagMs,
            took.lagMaxMs, watch.shown(), took.ticks, ticks.c_str());
        const bool done = kind == "key"                              ? took.movedMs >= 0
                          : kind == "double-click" || kind == "open" ? took.focusedMs >= 0
                          : kind == "exit"                           ? took.exitedMs >= 0
                                                                     : took.lagMs >= 0;
        return done ? 0 : 1;
    }
    // Let anything started at once settle (a memo's position counts as settled two seconds
    // after it first appears), then watch it idle.
    usleep((idleSeconds > 0 ? 5000 : 1500) * 1000);
    long peak = statusKib(pid, "VmHWM:");
    std::string shares = " pss_kib=" + std::to_string(pssKib(pid));
    for (const Other& other : others) {
        shares += " " + other.name +
                  "_growth_kib=" + std::to_string(pssKib(other.pid) - other.before) + " " +
                  other.name + "_ticks=" + std::to_string(other.ticks);
    }
    long before = cpuTicks(pid);
    long switchesBefore = contextSwitches(pid);
    sleep(static_cast<unsigned>(idleSeconds));
    long idle = cpuTicks(pid) - before;
    long wakeups = contextSwitches(pid) - switchesBefore;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf(
        "mapped_ms=%.1f painted_ms=%.1f mapped_ticks=%ld painted_ticks=%ld peak_rss_kib=%ld "
        "idle_ticks=%ld idle_wakeups=%ld windows=%d unsure=%d%s",
        mappedMs, paintedMs, mappedTicks, paintedTicks, peak, idle, wakeups, watch.shown(),
        watch.unsure(), shares.c_str());
    if (check) {
        std::printf(" check_ok=%d check_bad=%d", checkOk, checkBad);
    }
    std::printf("\n");
    return paintedMs < 0 ? 1 : 0;
}
