#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.h"

namespace tacklet::e2e {
namespace {

const QString kAboutTitle = QStringLiteral("^Tackletのバージョン情報$");

class AboutE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(program.start());
        icon = x.waitForWindow(QStringLiteral("^Tacklet$")).value_or(QString());
        ASSERT_FALSE(icon.isEmpty());
    }

    // The About command from the icon's menu; the box's window.
    std::optional<QString> openAbout() {
        int before = x.findWindowsOfClass(QStringLiteral("tacklet")).size();
        x.click(x.geometry(icon).center(), 3);
        if (!waitUntil(
                [&] { return x.findWindowsOfClass(QStringLiteral("tacklet")).size() > before; })) {
            ADD_FAILURE() << "the menu did not open";
            return std::nullopt;
        }
        x.key(QStringLiteral("b"));
        return x.waitForWindow(kAboutTitle);
    }

    bool aboutGone() {
        return waitUntil([&] { return x.findWindows(kAboutTitle).isEmpty(); });
    }

    XSession x;
    TackletInstall install;
    TackletProcess program{x, install};
    QString icon;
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
