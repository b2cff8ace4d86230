// What each memo window costs the window manager when a command moves or resizes every memo:
// the program's requests, recorded by the X server's RECORD extension as the server takes them.
// A window manager reads a window's size hints again each time they are written, so a command
// that writes them for every memo multiplies its work; a resize and a move in two requests
// would have it place the memo twice.
#include <gtest/gtest.h>

#include <QApplication>

#include <xcb/record.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/platform/dialog_units.h"
#include "core/store/data_file.h"
#include "harness.h"
#include "ui/platform/template_dialog.h"

namespace tacklet::e2e {
namespace {

// One request of the program's, as far as these tests read it.
struct Request {
    std::uint8_t opcode = 0;
    std::uint32_t window = 0;
    // ConfigureWindow and ChangeWindowAttributes: the value mask; ChangeProperty: the property
    std::uint32_t detail = 0;
};

constexpr std::uint8_t kChangeWindowAttributes = 2, kMapWindow = 8, kUnmapWindow = 10,
                       kConfigureWindow = 12, kChangeProperty = 18;
constexpr std::uint32_t kPlaceAndSize =
    XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;

// Records the window requests of the client that owns `window`, from now until it ends.
class RequestRecorder {
  public:
    RequestRecorder(const QString& display, std::uint32_t window) {
        const QByteArray name = display.toLatin1();
        control_ = xcb_connect(name.constData(), nullptr);
        data_ = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_)) {
            return;
        }
        context_ = xcb_generate_id(control_);
        xcb_record_range_t range{};
        range.core_requests = {kChangeWindowAttributes, kChangeProperty};
        const xcb_record_client_spec_t client = window;
        xcb_generic_error_t* error = xcb_request_check(
            control_,
            xcb_record_create_context_checked(control_, context_, 0, 1, 1, &client, &range));
        if (error != nullptr) {
            std::free(error);
            return;
        }
        // The data connection answers with one reply after another until the context ends.
        const xcb_record_enable_context_cookie_t cookie =
            xcb_record_enable_context(data_, context_);
        reader_ = std::thread([this, cookie] {
            while (xcb_record_enable_context_reply_t* reply =
                       xcb_record_enable_context_reply(data_, cookie, nullptr)) {
                const bool ended = reply->category == 5;  // XRecordEndOfData
                if (reply->category == 1) {               // XRecordFromClient
                    take(xcb_record_enable_context_data(reply),
                         xcb_record_enable_context_data_length(reply));
                }
                std::free(reply);
                if (ended) {
                    break;
                }
            }
        });
        ok_ = true;
    }

    ~RequestRecorder() {
        if (ok_) {
            xcb_record_disable_context(control_, context_);
            xcb_flush(control_);
            reader_.join();
            xcb_record_free_context(control_, context_);
            xcb_flush(control_);
        }
        xcb_disconnect(data_);
        xcb_disconnect(control_);
    }
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    bool ok() const { return ok_; }

    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    // The requests of one reply, one after another, each as long as it says.
    void take(const std::uint8_t* bytes, int length) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int at = 0; at + 4 <= length;) {
            std::uint16_t words = 0;
            std::memcpy(&words, bytes + at + 2, 2);
            std::uint32_t size = words * 4u;
            if (words == 0 && at + 8 <= length) {  // BIG-REQUESTS: the length follows
                std::memcpy(&size, bytes + at + 4, 4);
                size *= 4;
            }
            if (size < 4) {
                break;
            }
            Request r;
            r.opcode = bytes[at];
            if (at + 12 <= length) {
                std::memcpy(&r.window, bytes + at + 4, 4);
                if (r.opcode == kConfigureWindow) {
                    std::uint16_t mask = 0;
                    std::memcpy(&mask, bytes + at + 8, 2);
                    r.detail = mask;
                } else {
                    std::memcpy(&r.detail, bytes + at + 8, 4);
                }
            }
            requests_.push_back(r);
            at += static_cast<int>(size);
        }
    }

    xcb_connection_t* control_ = nullptr;
    xcb_connection_t* data_ = nullptr;
    xcb_record_context_t context_ = 0;
    bool ok_ = false;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

// Memos of many sizes, some lower than a line of the larger font, placed apart; lined up in one
// column at the left they leave the desktop icon below them clear, before and after a refit.
std::vector<MemoRecord> someMemos() {
    std::vector<MemoRecord> memos;
    for (int i = 0; i < 8; ++i) {
        memos.push_back({static_cast<std::int16_t>(160 + (i % 4) * 200),
                         static_cast<std::int16_t>(60 + (i / 4) * 200),
                         static_cast<std::int16_t>(90 + (i * 37) % 110),
                         static_cast<std::int16_t>(24 + (i * 13) % 40),
                         std::string(1, static_cast<char>('1' + i % 4)) + "memo" +
                             std::to_string(i) + "\r\nline two"});
    }
    return memos;
}

class MemoRequestsE2e : public ProgramTest {
  protected:
    // Fluxbox keeps a tray even with its panel hidden: the icon is reached in the panel's.
    explicit MemoRequestsE2e(WindowManager manager = WindowManager::Openbox)
        : ProgramTest(manager, manager == WindowManager::Fluxbox) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kMemos));
        install.writeFile(QStringLiteral("config/tacklet/tacklet.ini"),
                          "[Tacklet]\r\nAlignPos=1013\r\n");
        ASSERT_TRUE(program.start());
        for (const MemoRecord& r : kMemos) {
            const QString title = QString::fromStdString(r.text.substr(1))
                                      .replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(title));
            ASSERT_TRUE(found) << title.toStdString();
            memos[found->toUInt()] = r;
        }
        // The icon whose menu has the commands: on the desktop, or in the tray of a window
        // manager's panel (a window of the program's that is no memo).
        ASSERT_TRUE(waitUntil([&] {
            for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
                if (!x.transient(w)) {
                    icon = w;
                    return true;
                }
            }
            for (const QString& w : x.programWindows()) {
                if (memos.count(w.toUInt()) == 0) {
                    icon = w;
                    return true;
                }
            }
            return false;
        })) << "no icon";
        // Every memo placed and the window manager settled: from here on only the command
        // moves them.
        ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
        recorder.emplace(x.display(), memos.begin()->first);
        ASSERT_TRUE(recorder->ok()) << "the X server records no requests";
    }

    // Arrange, chosen from the menu, and saved: whatever the save asks the server about, it
    // has asked.
    void arrange() {
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("l")));
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<MemoRecord> saved = savedMemos();
            return saved.size() == kMemos.size() &&
                   std::none_of(saved.begin(), saved.end(), [&](const MemoRecord& r) {
                       return std::any_of(kMemos.begin(), kMemos.end(), [&](const MemoRecord& m) {
                           return m.text == r.text && m.left == r.left && m.top == r.top;
                       });
                   });
        })) << "never arranged";
    }

    // A larger memo font chosen in the settings, every memo refitted to it, and saved.
    void refit() {
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("s")));
        auto settings = x.waitForWindow(QStringLiteral("^Tackletの設定$"));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(x.waitForFocus(*settings));
        // From OK, the third stop is the font button.
        x.key(QStringLiteral("Tab Tab space"));
        auto fonts = x.waitForWindow(QStringLiteral("^フォントの指定$"));
        ASSERT_TRUE(fonts);
        ASSERT_TRUE(x.waitForFocus(*fonts));
        x.key(QStringLiteral("alt+s ctrl+a"));
        x.type(QStringLiteral("22"));
        x.key(QStringLiteral("Return"));
        ASSERT_TRUE(
            waitUntil([&] { return x.findWindows(QStringLiteral("^フォントの指定$")).isEmpty(); }));
        // Not every window manager gives the keyboard back to the dialog underneath: a click on
        // a blank spot of it does.
        x.click(controlCentre(*settings, 3, 112, 2, 2));
        ASSERT_TRUE(x.waitForFocus(*settings));
        x.key(QStringLiteral("alt+o"));
        ASSERT_TRUE(
            waitUntil([&] { return x.findWindows(QStringLiteral("^Tackletの設定$")).isEmpty(); }));
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<MemoRecord> saved = savedMemos();
            return saved.size() == kMemos.size() &&
                   std::none_of(saved.begin(), saved.end(), [&](const MemoRecord& r) {
                       return std::any_of(kMemos.begin(), kMemos.end(), [&](const MemoRecord& m) {
                           return m.text == r.text && m.width == r.width && m.height == r.height;
                       });
                   });
        })) << "never refitted";
    }

    // Where the server has each memo.
    std::map<std::uint32_t, QPoint> places() const {
        std::map<std::uint32_t, QPoint> at;
        for (const auto& [window, record] : memos) {
            at[window] = x.geometry(QString::number(window)).topLeft();
        }
        return at;
    }

    // The screen point of a control given in dialog units, inside the dialog's client area.
    QPoint controlCentre(const QString& dialog, int x0, int y0, int cx, int cy) {
        PixelRect r = dialogRectToPixels(x0, y0, cx, cy, baseUnitsOf(QApplication::font()));
        return x.geometry(dialog).topLeft() + QPoint(r.x + r.width / 2, r.y + r.height / 2);
    }

    // The requests recorded until the program maps a window: the menu opened once everything
    // before it has been sent, since the program's requests reach the server in order.
    std::vector<Request> requestsUntilTheMenuOpens() {
        const std::size_t before = recorder->requests().size();
        x.click(x.geometry(icon).center(), 3);
        std::vector<Request> all;
        EXPECT_TRUE(waitUntil([&] {
            all = recorder->requests();
            for (std::size_t i = before; i < all.size(); ++i) {
                if (all[i].opcode == kMapWindow) {
                    all.resize(i);
                    return true;
                }
            }
            return false;
        })) << "no menu";
        x.key(QStringLiteral("Escape"));
        return all;
    }

    struct PerMemo {
        int configures = 0;
        int withPlaceAndSize = 0;
        int hints = 0;
        int pictures = 0;  // a new background: the memo's picture painted
    };
    std::map<std::uint32_t, PerMemo> perMemo(const std::vector<Request>& requests) {
        std::map<std::uint32_t, PerMemo> counts;
        for (const auto& [window, record] : memos) {
            counts[window];
        }
        for (const Request& r : requests) {
            auto it = counts.find(r.window);
            if (it == counts.end()) {
                continue;
            }
            if (r.opcode == kConfigureWindow) {
                ++it->second.configures;
                it->second.withPlaceAndSize +=
                    static_cast<int>((r.detail & kPlaceAndSize) == kPlaceAndSize);
            } else if (r.opcode == kChangeProperty && r.detail == XCB_ATOM_WM_NORMAL_HINTS) {
                ++it->second.hints;
            } else if (r.opcode == kChangeWindowAttributes &&
                       (r.detail & XCB_CW_BACK_PIXMAP) != 0) {
                ++it->second.pictures;
            }
        }
        return counts;
    }

    const std::vector<MemoRecord> kMemos = someMemos();
    std::map<std::uint32_t, MemoRecord> memos;  // by window
    std::optional<RequestRecorder> recorder;
};

TEST_F(MemoRequestsE2e, ArrangeMovesEachMemoWithOneRequestAndLeavesItsSizeHints) {
    ASSERT_NO_FATAL_FAILURE(arrange());
    const auto counts = perMemo(requestsUntilTheMenuOpens());
    for (const auto& [window, c] : counts) {
        const std::string memo = memos[window].text;
        EXPECT_EQ(c.configures, 1) << memo;
        EXPECT_EQ(c.hints, 0) << memo;
    }
}

// The least size and the new size go in one write of the size hints, and the least size the
// window manager holds each memo to from then on is a line of the larger font: the same for
// every memo, those lower than it before included. The picture is painted once, at the new size
// (the paint test sees it whole), not first at the size Qt knew.
TEST_F(MemoRequestsE2e, ARefitResizesEachMemoWithOneRequestForItsPlaceAndSizeAndOneOfItsHints) {
    std::map<std::uint32_t, QSize> leastBefore;
    for (const auto& [window, record] : memos) {
        std::optional<QSize> least = x.minimumSize(QString::number(window));
        ASSERT_TRUE(least) << record.text;
        leastBefore[window] = *least;
    }
    ASSERT_NO_FATAL_FAILURE(refit());
    const auto counts = perMemo(requestsUntilTheMenuOpens());
    for (const auto& [window, c] : counts) {
        const std::string memo = memos[window].text;
        EXPECT_EQ(c.configures, 1) << memo;
        EXPECT_EQ(c.withPlaceAndSize, 1) << memo;
        EXPECT_EQ(c.hints, 1) << memo;
        EXPECT_EQ(c.pictures, 1) << memo;
    }
    std::optional<QSize> least;
    for (const auto& [window, record] : memos) {
        const std::optional<QSize> now = x.minimumSize(QString::number(window));
        ASSERT_TRUE(now) << record.text;
        EXPECT_GT(now->height(), leastBefore[window].height()) << record.text;
        EXPECT_EQ(*now, least.value_or(*now)) << record.text;
        least = now;
    }
}

// Arrange and a refit move and resize the memos past Qt, which learns their places and sizes
// from the server: each memo stays where Arrange put it, at the size the refit gave it, which
// is what is saved; and a memo made smaller by hand afterwards stops at the new least size.
class ArrangeThenRefitE2e : public MemoRequestsE2e,
                            public ::testing::WithParamInterface<WindowManager> {
  protected:
    ArrangeThenRefitE2e() : MemoRequestsE2e(GetParam()) {}
};

TEST_P(ArrangeThenRefitE2e, MemosKeepTheirPlacesAndNewSizesAndTheLeastSizeHoldsAfterwards) {
    ASSERT_NO_FATAL_FAILURE(arrange());
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    const std::map<std::uint32_t, QPoint> arranged = places();
    ASSERT_NO_FATAL_FAILURE(refit());
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    const std::map<std::uint32_t, QPoint> refitted = places();
    for (const auto& [window, at] : arranged) {
        EXPECT_EQ(refitted.at(window), at) << memos[window].text;
    }
    // And saved there, at the size the server has.
    std::map<std::string, std::uint32_t> byText;
    for (const auto& [window, record] : memos) {
        byText[record.text] = window;
    }
    for (const MemoRecord& r : savedMemos()) {
        const std::uint32_t window = byText.at(r.text);
        EXPECT_EQ(QRect(r.left, r.top, r.width, r.height),
                  QRect(arranged.at(window), x.geometry(QString::number(window)).size()))
            << r.text;
    }

    // The bottom right corner's band, just inside the border, dragged far up: of the lowest
    // memo, which no other covers there now that the refit made them taller.
    std::uint32_t window = memos.begin()->first;
    for (const auto& [w, at] : arranged) {
        if (at.y() > arranged.at(window).y()) {
            window = w;
        }
    }
    const QString memo = QString::number(window);
    const std::optional<QSize> least = x.minimumSize(memo);
    ASSERT_TRUE(least);
    const QRect before = x.geometry(memo);
    ASSERT_GT(before.height(), least->height());
    const QPoint corner = before.bottomRight() - QPoint(2, 2);
    x.drag(corner, corner - QPoint(0, 200));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(memo).height() != before.height(); }));
    EXPECT_EQ(x.geometry(memo), QRect(before.topLeft(), QSize(before.width(), least->height())));
    EXPECT_TRUE(waitUntil([&] {
        for (const MemoRecord& r : savedMemos()) {
            if (r.text == memos[window].text) {
                return r.height == least->height();
            }
        }
        return false;
    })) << "never saved at the least size";
}

// Not mutter: there the keys do not always reach the icon's menu, which no test chooses from.
INSTANTIATE_TEST_SUITE_P(Desktops, ArrangeThenRefitE2e,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Fluxbox,
                                           WindowManager::Icewm, WindowManager::Xfwm4,
                                           WindowManager::Kwin, WindowManager::Marco,
                                           WindowManager::I3, WindowManager::LatePlacer),
                         [](const auto& info) {
                             return std::string(windowManagerName(info.param));
                         });

}  // namespace
}  // namespace tacklet::e2e
