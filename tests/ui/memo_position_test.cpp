// Where a memo's record says it is: the rectangle it was stored with until it is moved after
// it appeared; then where the window system says it is, or, where the window system never
// says (Wayland), where the program last put it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <vector>

#include "ui/arrange/arrange_memos.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"

namespace tacklet {
namespace {

class MemoPositions : public ::testing::TestWithParam<bool> {
  protected:
    MemoPositions() {
        settings.MemoFont = systemLogFont();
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

    WindowSystem windowSystem;
    Settings settings;
    MemoDesk desk{windowSystem, settings, false};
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

// The desk keeps the records from one save to the next and takes again only what changed:
// after each change, what it gives is what every memo says of itself.
TEST_P(MemoPositions, RecordsFollowEveryChange) {
    MemoWindow* a = memo({10, 10, 100, 40});
    MemoWindow* b = memo({200, 10, 100, 40});
    MemoWindow* c = memo({400, 10, 100, 40});
    for (MemoWindow* m : {a, b, c}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m->placed(); }, 10000));
    }
    MemoWindow* added = nullptr;
    struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"moved", [&] { b->move(220, 30); }},
        {"resized", [&] { c->resize(150, 70); }},
        {"new text", [&] { a->setWindowText("2another text"); }},
        {"to the front", [&] { desk.toFront(c); }},
        {"moved while hidden", [&] { a->hide(), a->move(5, 300); }},
        {"shown again and moved", [&] { a->show(), a->move(6, 310); }},
        {"resized while hidden", [&] { b->hide(), b->resize(120, 90), b->show(); }},
        {"placed by the program", [&] { c->placeAt(QPoint(600, 500)); }},
        {"given a rectangle", [&] { a->setMemoGeometry(QRect(15, 25, 80, 50)); }},
        {"a memo made",
         [&] {
             added = memo({700, 100, 90, 40});
         }},
        {"its text", [&] { added->setWindowText("3made later"); }},
        {"a memo taken away", [&] { desk.destroyMemo(b); }},
        {"the back memo to the front", [&] { desk.toFront(added); }},
    };
    for (const Change& change : changes) {
        change.make();
        std::vector<MemoRecord> fresh;
        for (MemoWindow* m : desk.memos()) {
            fresh.push_back(m->record());
        }
        EXPECT_EQ(desk.records(), fresh) << "after: " << change.name;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSystems, MemoPositions, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "PositionsReported"
                                                           : "PositionsNeverReported");
                         });

}  // namespace
}  // namespace tacklet
