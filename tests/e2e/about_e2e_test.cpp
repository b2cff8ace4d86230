#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "harness.h"

namespace tacklet::e2e {
namespace {

const QString kAboutTitle = QStringLiteral("^Tackletのバージョン情報$");

class AboutE2e : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }

    // The About command from the icon's menu; the box's window.
    std::optional<QString> openAbout() {
        const QStringList before = x.programWindows();
        auto menuOpen = [&] {
            const QStringList now = x.programWindows();
            return std::any_of(now.begin(), now.end(),
                               [&](const QString& w) { return !before.contains(w); });
        };
        x.click(x.geometry(icon).center(), 3);
        if (!waitUntil(menuOpen)) {
            ADD_FAILURE() << "the menu did not open";
            return std::nullopt;
        }
        // A key pressed before the new menu holds the keyboard goes to another window, which
        // ignores it: press it again while no box has come.
        std::optional<QString> box;
        waitUntil(
            [&] {
                x.key(QStringLiteral("b"));
                box = x.waitForWindow(kAboutTitle, 3s);
                return box.has_value();
            },
            15s);
        return box;
    }

    bool aboutGone() {
        return waitUntil([&] { return x.findWindows(kAboutTitle).isEmpty(); });
    }
};

TEST_F(AboutE2e, TheBoxOpensCentredFromTheMenuAndEscapeOrEnterEndsIt) {
    auto box = openAbout();
    ASSERT_TRUE(box);
    // Frame included, within a pixel; twice the centre, so that odd sizes need no rounding.
    const QSize screen = XSession::screenSize();
    QRect frame;
    bool centred = waitUntil([&] {
        frame = x.frameGeometry(*box);
        return frame.height() > x.geometry(*box).height() &&
               std::abs(2 * frame.x() + frame.width() - screen.width()) <= 2 &&
               std::abs(2 * frame.y() + frame.height() - screen.height()) <= 2;
    });
    EXPECT_TRUE(centred) << "frame at " << frame.x() << "," << frame.y() << " " << frame.width()
                         << "x" << frame.height();
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/about-box.png"));
    x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(aboutGone());

    // The icon takes commands again; Enter presses OK.
    box = openAbout();
    ASSERT_TRUE(box);
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(aboutGone());
    EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace tacklet::e2e
