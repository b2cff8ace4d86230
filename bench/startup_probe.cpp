// Starts a program and measures it from outside, through the X server: how long until its
// windows are on the screen, its peak resident memory then, and the processor time it takes
// while left alone afterwards.
//
//   startup_probe [--skip-title TITLE] [--timeout SECONDS] [--check] [--process NAME PID]...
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
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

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

// The title of a window, or nothing.
std::string titleOf(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::string title;
    if (reply != nullptr) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return title;
}

struct Window {
    xcb_damage_damage_t damage = 0;
    bool memo = false;
    bool drawn = false;
    bool seenVisibility = false;
    bool covered = false;  // fully obscured
    bool whole = false;    // nothing covers any of it
    bool unsure = false;
};

// Watches every top-level window from its creation and keeps the count of memos shown but not
// yet on the screen.
class Watch {
  public:
    Watch(xcb_connection_t* c, std::string skipTitle) : c_(c), skipTitle_(std::move(skipTitle)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (damage == nullptr || !damage->present) {
            return;
        }
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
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
        } else if (type == XCB_VISIBILITY_NOTIFY) {
            auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(e);
            seen(visibility->window, visibility->state);
        } else if (type == damageEvent_) {
            auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            drawn(damage->drawable);
        }
    }

    // Settles whether each window was still unmapped when its damage object was made.
    void collectReplies() {
        findFrames();
        while (!pending_.empty()) {
            auto [window, cookie] = pending_.front();
            pending_.pop_front();
            xcb_get_window_attributes_reply_t* reply =
                xcb_get_window_attributes_reply(c_, cookie, nullptr);
            if (reply != nullptr && reply->map_state != XCB_MAP_STATE_UNMAPPED) {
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

    static bool isWaiting(const Window& w) {
        return w.memo && !w.unsure && (!w.seenVisibility || (!w.covered && !w.drawn));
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
        w.damage = xcb_generate_id(c_);
        xcb_damage_create(c_, w.damage, id, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
        xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
        pending_.emplace_back(id, xcb_get_window_attributes(c_, id));
        xcb_flush(c_);
    }

    void mapped(xcb_window_t id) {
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
    xcb_window_t root_ = 0;
    int damageEvent_ = -1;
    bool ready_ = false;
    std::unordered_map<xcb_window_t, Window> windows_;
    std::unordered_map<xcb_window_t, xcb_window_t> clientOfFrame_;
    // Clients in a window whose frame is still to be found, and the question asked of it.
    std::deque<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> trees_;
    std::deque<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> pending_;
    int shown_ = 0;
    int waiting_ = 0;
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

}  // namespace

int main(int argc, char** argv) {
    std::string skipTitle;
    double timeoutMs = 120000;
    bool check = false;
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
        } else {
            break;
        }
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: startup_probe [--skip-title TITLE] [--timeout SECONDS] [--check] "
                     "[--process NAME PID]... windows idle-seconds program [args...]\n");
        return 2;
    }
    const int expected = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    Watch watch(c, skipTitle);
    if (!watch.ready()) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }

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
    while (paintedMs < 0 && now() - start < timeoutMs) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // Errors (a window gone before the probe saw it) are no concern.
            if (e->response_type != 0) {
                watch.handle(e);
            }
            std::free(e);
        }
        watch.collectReplies();
        if (watch.shown() >= expected) {
            const double at = now();
            if (mappedMs < 0) {
                mappedMs = at - start;
                mappedTicks = cpuTicks(pid);
            }
            if (watch.waiting() == 0) {
                paintedMs = at - start;
                paintedTicks = cpuTicks(pid);
                for (Other& other : others) {
                    other.ticks = cpuTicks(other.pid) - other.ticksBefore;
                }
            }
        }
        if (xcb_connection_has_error(c)) {
            break;
        }
    }
    int checkOk = 0, checkBad = 0;
    if (check && paintedMs >= 0) {
        for (xcb_window_t w : watch.wholeMemos()) {
            bool good = pixelOf(c, w, 0, 0) == 0 && isMemoColour(pixelOf(c, w, 1, 1));
            ++(good ? checkOk : checkBad);
        }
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
