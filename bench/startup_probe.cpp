// Starts a program and measures it from outside, through the X server: the time from process
// start until a given number of top-level windows have been mapped, its peak resident memory
// then, and the processor time it takes while left alone afterwards.
//
//   startup_probe [--skip-title TITLE] <windows> <idle-seconds> <program> [args...]
//
// Windows titled TITLE (the program's icon, say) are not counted.
//
// Prints one line: startup_ms=... startup_ticks=... (processor time until then) peak_rss_kib=...
// idle_ticks=...
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// User and system time, in clock ticks.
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

}  // namespace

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

int main(int argc, char** argv) {
    std::string skipTitle;
    if (argc > 2 && std::strcmp(argv[1], "--skip-title") == 0) {
        skipTitle = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe windows idle-seconds program [args...]\n");
        return 2;
    }
    const int expected = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    // The window manager puts each window in a frame of its own and shows the frame: which
    // window a frame holds is learnt as the window moves into it.
    std::map<xcb_window_t, xcb_window_t> clientOfFrame;
    int mapped = 0;
    double visible = -1;
    long startupTicks = -1;
    while (visible < 0 && now() - start < 120000) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const double at = now();
            const int type = e->response_type & 0x7F;
            if (type == XCB_REPARENT_NOTIFY) {
                auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
                clientOfFrame[reparent->parent] = reparent->window;
            } else if (type == XCB_MAP_NOTIFY) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (map->event == root) {
                    auto client = clientOfFrame.find(map->window);
                    xcb_window_t shown =
                        client != clientOfFrame.end() ? client->second : map->window;
                    if (skipTitle.empty() || titleOf(c, shown) != skipTitle) {
                        ++mapped;
                    }
                    if (mapped >= expected && visible < 0) {
                        visible = at - start;
                        startupTicks = cpuTicks(pid);
                    }
                }
            }
            std::free(e);
        }
    }
    // Let the first paints and anything started at once settle, then watch it idle.
    usleep(1500 * 1000);
    long peak = statusKib(pid, "VmHWM:");
    long before = cpuTicks(pid);
    sleep(static_cast<unsigned>(idleSeconds));
    long idle = cpuTicks(pid) - before;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf("startup_ms=%.1f startup_ticks=%ld peak_rss_kib=%ld idle_ticks=%ld mapped=%d\n",
                visible, startupTicks, peak, idle, mapped);
    return visible < 0 ? 1 : 0;
}
