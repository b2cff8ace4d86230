#include <gtest/gtest.h>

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

    // The About command from the icon's menu; the box's window, once keys go to it.
    std::optional<QString> openAbout() {
        EXPECT_TRUE(chooseFromMenu(QStringLiteral("b")));
        std::optional<QString> box = x.waitForWindow(kAboutTitle);
        if (box && !x.waitForFocus(*box)) {
            ADD_FAILURE() << "the box does not take the keyboard";
        }
        return box;
    }

    bool aboutGone() {
        return waitUntil([&] { return x.findWindows(kAboutTitle).isEmpty(); });
    }
};

TEST_F(AboutE2e, TheBoxOpensCentredFromTheMenuAndEscapeOrEnterEndsIt) {
    auto box = openAbout();
    ASSERT_TRUE(box);
    // Frame included, within a pixel.
    bool centred = waitUntil([&] { return x.centred(*box); });
    QRect frame = x.frameGeometry(*box);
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
