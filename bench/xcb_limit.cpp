// The limit for start-up: the windows Tacklet makes, made with nothing but xcb, every request
// sent at once without waiting for any answer. No client that makes the same windows can do
// less. After one round trip for the names of the properties (every client needs it), it makes
// the icon window and then one window per memo, in the order of the list, each with:
//   its place and size (user position and size, the memo minimum size), no frame (the Motif
//   hint Qt gives a frameless window), a normal window type, the memo text as its title, the
//   class, group and client leader, the protocols and the icon Qt gives Tacklet's windows,
//   skip-taskbar and skip-pager, transient for nothing;
//   its picture as the window's background pixmap, put to the X server before the window is
//   mapped: the memo colour inside a 1-pixel black border, as many pixels as Tacklet's. The
//   glyphs of the text are left out: laying out text is the client's own work, not traffic.
// Then it answers the window manager's pings until it is ended.
//
//   xcb_limit [--no-icon] [--moves geometry-list] memo-list
//
// The memo list is what make_memo_file writes: "x y width height colour text" per line.
//   --no-icon  no _NET_WM_ICON on any window, to see what the icons cost
//   --moves    the limit for a command that moves or resizes the memos (Arrange, a refit after
//              the font changed): at the first key pressed, each memo goes where the list puts
//              the memo of its title ("x y width height min-width min-height title" a line, as
//              startup_probe --geometry-out writes), in one ConfigureWindow with whatever of its
//              place and size changed, followed by its least size when that changed; then each
//              memo whose size changed gets its new picture. The keyboard is grabbed once the
//              windows are made, so that the key comes here wherever the focus is.
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The memo palette, as 0xRRGGBB; index 0 is white.
constexpr std::uint32_t kColours[5] = {0xFFFFFF, 0xFFFFAA, 0x81FFC0, 0xFF7FFF, 0x81FFFF};
constexpr std::uint32_t kIconWindowColour = 0x008080;
constexpr int kMinimumWidth = 32;
// The memo font's height plus 4 here; the number does not change what the window manager does.
constexpr int kMinimumHeight = 18;
// The icon window as Tacklet sizes it in the default font, at the bottom left of the screen.
constexpr int kIconWindowWidth = 54;
constexpr int kIconWindowHeight = 56;
// Qt hands every window the program's icon at these sizes.
constexpr int kMemoIconSize = 48;
constexpr int kIconWindowIconSize = 32;

struct ListedMemo {
    int x = 0, y = 0, width = 0, height = 0;
    int colour = 0;
    std::string title;
};

// Where a command puts a memo.
struct Target {
    int x = 0, y = 0, width = 0, height = 0;
    int minWidth = 0, minHeight = 0;
};

// The title: the text with each line break as a blank.
std::string titleOf(const std::string& escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size()) {
            ++i;
            out += escaped[i] == 'n' ? ' ' : escaped[i];
        } else {
            out += escaped[i];
        }
    }
    return out;
}

std::vector<ListedMemo> readMemoList(const char* path) {
    std::vector<ListedMemo> memos;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        ListedMemo memo;
        int textStart = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %n", &memo.x, &memo.y, &memo.width,
                        &memo.height, &memo.colour, &textStart) < 5) {
            continue;
        }
        memo.colour = std::clamp(memo.colour, 0, 4);
        memo.title = titleOf(line.substr(static_cast<std::size_t>(textStart)));
        memos.push_back(std::move(memo));
    }
    return memos;
}

std::unordered_map<std::string, Target> readTargets(const char* path) {
    std::unordered_map<std::string, Target> targets;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        Target t;
        int titleStart = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %d %n", &t.x, &t.y, &t.width, &t.height,
                        &t.minWidth, &t.minHeight, &titleStart) == 6) {
            targets[line.substr(static_cast<std::size_t>(titleStart))] = t;
        }
    }
    return targets;
}

enum Atom {
    kUtf8String,
    kNetWmName,
    kNetWmState,
    kSkipTaskbar,
    kSkipPager,
    kNetWmWindowType,
    kTypeNormal,
    kTypeKdeOverride,
    kMotifHints,
    kWmProtocols,
    kWmDeleteWindow,
    kWmTakeFocus,
    kNetWmPing,
    kNetWmPid,
    kWmClientLeader,
    kNetWmIcon,
    kAtomCount,
};

constexpr const char* kAtomNames[kAtomCount] = {
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    "_MOTIF_WM_HINTS",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "_NET_WM_PING",
    "_NET_WM_PID",
    "WM_CLIENT_LEADER",
    "_NET_WM_ICON",
};

// ICCCM's WM_SIZE_HINTS flags and WM_HINTS flags.
constexpr std::uint32_t kUserPosition = 1, kUserSize = 2, kMinimumSize = 16, kGravity = 512;
constexpr std::uint32_t kInputHint = 1, kStateHint = 2, kGroupHint = 64;
constexpr std::uint32_t kNormalState = 1, kNorthWestGravity = 1;

class Limit {
  public:
    Limit(xcb_connection_t* c, bool icons) : c_(c), icons_(icons) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        // Every name asked for before any answer is awaited.
        xcb_intern_atom_cookie_t cookies[kAtomCount];
        for (int i = 0; i < kAtomCount; ++i) {
            cookies[i] = xcb_intern_atom(
                c_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
        }
        for (int i = 0; i < kAtomCount; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookies[i], nullptr);
            atoms_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
        // Less than the largest request without BIG-REQUESTS, whose use would take a round trip.
        maxRequestBytes_ =
            static_cast<std::size_t>(xcb_get_setup(c_)->maximum_request_length) * 4 - 64;
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        host_ = host;
        leader_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, leader_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        property(leader_, atoms_[kWmClientLeader], XCB_ATOM_WINDOW, 32, 1, &leader_);
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, screen_->root, 0, nullptr);
        memoIcon_ = iconOf(kMemoIconSize);
        iconWindowIcon_ = iconOf(kIconWindowIconSize);
    }

    bool depthHas32BitPixels() const {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
            if (it.data->depth == screen_->root_depth) {
                return it.data->bits_per_pixel == 32;
            }
        }
        return false;
    }

    void makeIconWindow() {
        ListedMemo icon;
        icon.width = kIconWindowWidth;
        icon.height = kIconWindowHeight;
        icon.x = 8;
        icon.y = screen_->height_in_pixels - kIconWindowHeight - 8;
        icon.title = "Tacklet";
        makeWindow(icon, kIconWindowColour, false, iconWindowIcon_);
    }

    void makeMemo(const ListedMemo& memo) {
        Made made{memo, makeWindow(memo, kColours[memo.colour], true, memoIcon_)};
        made.minWidth = std::min(kMinimumWidth, made.memo.width);
        made.minHeight = std::min(kMinimumHeight, made.memo.height);
        made_.push_back(made);
    }

    // Takes every key until the program ends: the moves wait for the first that is no
    // modifier.
    void grabKeyboard() {
        xcb_get_modifier_mapping_reply_t* modifiers =
            xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr);
        if (modifiers != nullptr) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers);
            modifierKeys_.assign(codes,
                                 codes + xcb_get_modifier_mapping_keycodes_length(modifiers));
            std::free(modifiers);
        }
        for (;;) {
            xcb_grab_keyboard_reply_t* reply =
                xcb_grab_keyboard_reply(c_,
                                        xcb_grab_keyboard(c_, 0, screen_->root, XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                        nullptr);
            const bool grabbed = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
            std::free(reply);
            if (grabbed || xcb_connection_has_error(c_)) {
                return;
            }
            usleep(10000);
        }
    }

    // Answers the window manager's pings, as a live client must; makes the moves at the first
    // key pressed.
    void serve(const std::unordered_map<std::string, Target>& targets) {
        bool moved = false;
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            if ((e->response_type & 0x7F) == XCB_KEY_PRESS && !moved && !targets.empty() &&
                !isModifier(reinterpret_cast<xcb_key_press_event_t*>(e)->detail)) {
                move(targets);
                moved = true;
            } else if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (message->type == atoms_[kWmProtocols] &&
                    message->data.data32[0] == atoms_[kNetWmPing]) {
                    message->window = screen_->root;
                    xcb_send_event(
                        c_, 0, screen_->root,
                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                        reinterpret_cast<const char*>(message));
                    xcb_flush(c_);
                }
            }
            std::free(e);
        }
    }

  private:
    bool isModifier(xcb_keycode_t key) const {
        return std::find(modifierKeys_.begin(), modifierKeys_.end(), key) != modifierKeys_.end();
    }

    struct Made {
        ListedMemo memo;
        xcb_window_t window = 0;
        int minWidth = 0, minHeight = 0;
    };

    // Every memo to its target in one request, its least size after it; then the pictures.
    void move(const std::unordered_map<std::string, Target>& targets) {
        std::vector<const Made*> resized;
        for (Made& made : made_) {
            auto found = targets.find(made.memo.title);
            if (found == targets.end()) {
                continue;
            }
            const Target& t = found->second;
            ListedMemo& m = made.memo;
            std::uint16_t mask = 0;
            std::uint32_t values[4];
            int n = 0;
            if (t.x != m.x || t.y != m.y) {
                mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
                values[n++] = static_cast<std::uint32_t>(t.x);
                values[n++] = static_cast<std::uint32_t>(t.y);
            }
            const bool newSize = t.width != m.width || t.height != m.height;
            if (newSize) {
                mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
                values[n++] = static_cast<std::uint32_t>(t.width);
                values[n++] = static_cast<std::uint32_t>(t.height);
            }
            if (mask != 0) {
                xcb_configure_window(c_, made.window, mask, values);
            }
            m.x = t.x;
            m.y = t.y;
            m.width = t.width;
            m.height = t.height;
            if (t.minWidth != made.minWidth || t.minHeight != made.minHeight) {
                made.minWidth = t.minWidth;
                made.minHeight = t.minHeight;
                sizeHints(made.window, m, made.minWidth, made.minHeight);
            }
            if (newSize) {
                resized.push_back(&made);
            }
        }
        for (const Made* made : resized) {
            const ListedMemo& m = made->memo;
            givePicture(made->window, static_cast<std::uint16_t>(m.width),
                        static_cast<std::uint16_t>(m.height), kColours[m.colour]);
        }
        xcb_flush(c_);
    }

    void sizeHints(xcb_window_t window, const ListedMemo& memo, int minWidth, int minHeight) {
        // flags, x, y, width, height, min width, min height, then unused fields, gravity last.
        std::uint32_t hints[18] = {};
        hints[0] = kUserPosition | kUserSize | kGravity | (minWidth > 0 ? kMinimumSize : 0);
        hints[1] = static_cast<std::uint32_t>(memo.x);
        hints[2] = static_cast<std::uint32_t>(memo.y);
        hints[3] = static_cast<std::uint32_t>(memo.width);
        hints[4] = static_cast<std::uint32_t>(memo.height);
        hints[5] = static_cast<std::uint32_t>(minWidth);
        hints[6] = static_cast<std::uint32_t>(minHeight);
        hints[17] = kNorthWestGravity;
        property(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }

    void property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, int format,
                  std::size_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, name, type,
                            static_cast<std::uint8_t>(format), static_cast<std::uint32_t>(count),
                            data);
    }

    // _NET_WM_ICON's data: the size, then ARGB pixels.
    std::vector<std::uint32_t> iconOf(int size) const {
        std::vector<std::uint32_t> icon(2 + static_cast<std::size_t>(size * size), 0xFFFFFFAAu);
        icon[0] = icon[1] = static_cast<std::uint32_t>(size);
        return icon;
    }

    xcb_window_t makeWindow(const ListedMemo& memo, std::uint32_t colour, bool isMemo,
                            const std::vector<std::uint32_t>& icon) {
        const auto width = static_cast<std::uint16_t>(std::max(memo.width, 1));
        const auto height = static_cast<std::uint16_t>(std::max(memo.height, 1));
        const xcb_window_t window = xcb_generate_id(c_);
        const std::uint32_t values[] = {
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
            XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          static_cast<std::int16_t>(memo.x), static_cast<std::int16_t>(memo.y),
                          width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_EVENT_MASK, values);

        const std::string& title = memo.title;
        property(window, XCB_ATOM_WM_NAME, atoms_[kUtf8String], 8, title.size(), title.data());
        property(window, atoms_[kNetWmName], atoms_[kUtf8String], 8, title.size(), title.data());
        static constexpr char kClass[] = "tacklet\0tacklet";
        property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
        sizeHints(window, memo, isMemo ? std::min<int>(kMinimumWidth, width) : 0,
                  isMemo ? std::min<int>(kMinimumHeight, height) : 0);
        // flags, input, initial state, icon pixmap, icon window, icon x, y, icon mask, group.
        const std::uint32_t hints[9] = {
            kInputHint | kStateHint | kGroupHint, 1, kNormalState, 0, 0, 0, 0, 0, leader_};
        property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        property(window, atoms_[kWmClientLeader], XCB_ATOM_WINDOW, 32, 1, &leader_);
        // Decorations given, and none of them.
        const std::uint32_t motif[5] = {2, 1, 0, 0, 0};
        property(window, atoms_[kMotifHints], atoms_[kMotifHints], 32, 5, motif);
        const xcb_atom_t types[] = {atoms_[kTypeKdeOverride], atoms_[kTypeNormal]};
        property(window, atoms_[kNetWmWindowType], XCB_ATOM_ATOM, 32, 2, types);
        const xcb_atom_t protocols[] = {atoms_[kWmDeleteWindow], atoms_[kWmTakeFocus],
                                        atoms_[kNetWmPing]};
        property(window, atoms_[kWmProtocols], XCB_ATOM_ATOM, 32, 3, protocols);
        const auto pid = static_cast<std::uint32_t>(getpid());
        property(window, atoms_[kNetWmPid], XCB_ATOM_CARDINAL, 32, 1, &pid);
        property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, host_.size(),
                 host_.data());
        if (icons_) {
            property(window, atoms_[kNetWmIcon], XCB_ATOM_CARDINAL, 32, icon.size(), icon.data());
        }
        if (isMemo) {
            const xcb_atom_t states[] = {atoms_[kSkipTaskbar], atoms_[kSkipPager]};
            property(window, atoms_[kNetWmState], XCB_ATOM_ATOM, 32, 2, states);
        }

        givePicture(window, width, height, colour);
        xcb_map_window(c_, window);
        return window;
    }

    void givePicture(xcb_window_t window, std::uint16_t width, std::uint16_t height,
                     std::uint32_t colour) {
        picture_.assign(static_cast<std::size_t>(width) * height, colour);
        for (std::size_t x = 0; x < width; ++x) {
            picture_[x] = 0;
            picture_[(height - 1u) * static_cast<std::size_t>(width) + x] = 0;
        }
        for (std::size_t y = 0; y < height; ++y) {
            picture_[y * width] = 0;
            picture_[y * width + width - 1u] = 0;
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        xcb_create_pixmap(c_, screen_->root_depth, pixmap, window, width, height);
        // In bands small enough for one request each.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        const std::size_t rowsPerRequest = std::max<std::size_t>(1, maxRequestBytes_ / rowBytes);
        for (std::size_t top = 0; top < height; top += rowsPerRequest) {
            const std::size_t rows = std::min<std::size_t>(rowsPerRequest, height - top);
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_, width,
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                          screen_->root_depth, static_cast<std::uint32_t>(rows * rowBytes),
                          reinterpret_cast<const std::uint8_t*>(picture_.data() + top * width));
        }
        xcb_change_window_attributes(c_, window, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_free_pixmap(c_, pixmap);
    }

    xcb_connection_t* c_;
    bool icons_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t atoms_[kAtomCount] = {};
    std::size_t maxRequestBytes_ = 0;
    std::string host_;
    xcb_window_t leader_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::vector<std::uint32_t> memoIcon_;
    std::vector<std::uint32_t> iconWindowIcon_;
    std::vector<Made> made_;
    std::vector<xcb_keycode_t> modifierKeys_;
    // One picture at a time: xcb has sent or copied the pixels before put_image returns.
    std::vector<std::uint32_t> picture_;
};

}  // namespace

int main(int argc, char** argv) {
    bool icons = true;
    const char* list = nullptr;
    const char* moves = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-icon") == 0) {
            icons = false;
        } else if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) {
            moves = argv[++i];
        } else if (argv[i][0] == '-' || list != nullptr) {
            list = nullptr;
            break;
        } else {
            list = argv[i];
        }
    }
    if (list == nullptr) {
        std::fprintf(stderr, "usage: xcb_limit [--no-icon] [--moves geometry-list] memo-list\n");
        return 2;
    }
    const std::vector<ListedMemo> memos = readMemoList(list);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xcb_limit: no X server\n");
        return 1;
    }
    Limit limit(c, icons);
    if (!limit.depthHas32BitPixels()) {
        std::fprintf(stderr, "xcb_limit: the screen's pixels are not 32 bits each\n");
        return 1;
    }
    limit.makeIconWindow();
    for (const ListedMemo& memo : memos) {
        limit.makeMemo(memo);
    }
    xcb_flush(c);
    std::unordered_map<std::string, Target> targets;
    if (moves != nullptr) {
        targets = readTargets(moves);
        limit.grabKeyboard();
    }
    limit.serve(targets);
    xcb_disconnect(c);
    return 0;
}
