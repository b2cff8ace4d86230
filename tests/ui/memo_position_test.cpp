// Where a memo's record says it is: the rectangle it was stored with until it is moved after
// it appeared; then where the window system says it is, or, where the window system never
// says (Wayland), where the program last put it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "ui/arrange/arrange_memos.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"

namespace tacklet {
namespace {

class MemoPositions : public ::testing::TestWithParam<bool> {
  protected:
    MemoPositions() {
        state.MemoFont = systemLogFont();
        desk.applyMemoFont();
        desk.setPositionsReported(GetParam());
    }
    MemoWindow* memo(QRect r) {
        MemoWindow* m = nullptr;
        EXPECT_EQ(desk.createMemo("1memo", r.x(), r.y(), r.width(), r.height(), false, &m),
                  CreateOutcome::Created);
        return m;
    }
    QPoint recorded(MemoWindow* m) {
        MemoRecord r = desk.records().front();
        EXPECT_EQ(r.text, m->windowText());
        return {r.left, r.top};
    }

    TackletState state;
    MemoDesk desk{state, false};
};

TEST_P(MemoPositions, ThePlacementAsAMemoAppearsIsNotItsRecord) {
    const bool reported = GetParam();
    MemoWindow* m = memo({300, 200, 150, 60});
    // The window system places it before it is first exposed.
    m->move(0, 0);
    EXPECT_EQ(recorded(m), QPoint(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->placed(); }, 10000));
    // A move after that is the record's where the window system says where memos are.
    m->move(40, 50);
    EXPECT_EQ(recorded(m), reported ? QPoint(40, 50) : QPoint(300, 200));
    // A resize is always the record's.
    m->resize(200, 80);
    EXPECT_EQ(desk.records().front().width, 200);
    EXPECT_EQ(desk.records().front().height, 80);
    // Arranging puts the memo where the program says, and that is the record's anyway.
    arrangeMemoWindows(desk, kAlignLeftTop);
    EXPECT_EQ(recorded(m), QPoint(10, 10));
    // So does a rectangle the program sets (another version of the file taken on); a new size
    // alone (fitting) leaves the position as it was.
    m->setMemoGeometry(QRect(70, 80, 150, 60));
    EXPECT_EQ(recorded(m), QPoint(70, 80));
    m->resizeMemo(QSize(90, 40));
    EXPECT_EQ(recorded(m), QPoint(70, 80));
}

INSTANTIATE_TEST_SUITE_P(WindowSystems, MemoPositions, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "PositionsReported"
                                                           : "PositionsNeverReported");
                         });

}  // namespace
}  // namespace tacklet
