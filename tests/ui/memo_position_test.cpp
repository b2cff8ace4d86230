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
        const CreatedMemo made = desk.createStoredMemo("1memo", r);
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }
    QPoint recorded(MemoWindow* m) {
        MemoRecord r = desk.records().front();
        EXPECT_EQ(r.text, m->windowText());
        return {r.left, r.top};
    }

    // Done placing as soon as the event loop has run.
    WindowSystem windowSystem{WindowManagerTimings{.placementSettleMs = 0}};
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
    arrangeMemoWindows(desk, ArrangeMode::LeftTop);
    EXPECT_EQ(recorded(m), QPoint(10, 10));
    // So does a rectangle the program sets (another version of the file taken on); a new size
    // alone (fitting) leaves the position as it was.
    m->setMemoGeometry(QRect(70, 80, 150, 60));
    EXPECT_EQ(recorded(m), QPoint(70, 80));
    m->resizeMemo(QSize(90, 40));
    EXPECT_EQ(recorded(m), QPoint(70, 80));
    // Hidden, the window manager may put it anywhere: that is not where it is, and shown again
    // it is where its record says.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->placed(); }, 10000));
    m->hide();
    m->move(500, 500);
    EXPECT_EQ(recorded(m), QPoint(70, 80));
    m->show();
    EXPECT_EQ(m->pos(), QPoint(70, 80));
    // Moved as it shows, it is being placed: not the record's either.
    m->move(5, 5);
    EXPECT_EQ(recorded(m), QPoint(70, 80));
}

// The desk keeps the records from one save to the next and takes again only what changed, and
// the records of hidden memos, as Qt tells a hidden window of no move: after each change, what
// it gives is what every memo says of itself.
TEST_P(MemoPositions, RecordsFollowEveryChange) {
    MemoWindow* a = memo({10, 10, 100, 40});
    MemoWindow* b = memo({200, 10, 100, 40});
    MemoWindow* c = memo({400, 10, 100, 40});
    for (MemoWindow* m : {a, b, c}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m->placed(); }, 10000));
    }
    // Hidden until its first edit, from before the desk first takes the records.
    const CreatedMemo made = desk.createNewMemo();
    ASSERT_EQ(made.outcome, CreateOutcome::Created);
    MemoWindow* waiting = made.memo;
    MemoWindow* added = nullptr;
    MemoWindow* later = nullptr;
    struct Change {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"moved", [&] { b->move(220, 30); }},
        {"resized", [&] { c->resize(150, 70); }},
        {"new text", [&] { a->setWindowText("2another text"); }},
        {"to the front", [&] { desk.toFront(c); }},
        {"moved before its first edit", [&] { waiting->move(30, 600); }},
        {"to the front before its first edit", [&] { desk.toFront(waiting); }},
        {"moved there", [&] { waiting->move(35, 610); }},
        // As on X11, where asking the window system makes a memo's position sure until it moves.
        {"each memo's place found",
         [&] {
             for (MemoWindow* m : desk.memos()) {
                 m->positionFound(m->pos());
             }
         }},
        {"hidden", [&] { b->hide(); }},
        {"moved while hidden", [&] { b->move(5, 300); }},
        {"shown again and moved", [&] { b->show(), b->move(6, 310); }},
        {"every memo hidden", [&] { desk.hideAll(); }},
        {"moved while every memo is hidden", [&] { c->move(410, 20); }},
        {"every memo shown", [&] { desk.showAll(); }},
        {"moved once shown again", [&] { c->move(420, 25); }},
        {"resized while hidden", [&] { b->hide(), b->resize(120, 90), b->show(); }},
        {"placed by the program", [&] { c->placeAt(QPoint(600, 500)); }},
        {"given a rectangle", [&] { a->setMemoGeometry(QRect(15, 25, 80, 50)); }},
        {"a memo made",
         [&] {
             added = memo({700, 100, 90, 40});
         }},
        {"its text", [&] { added->setWindowText("3made later"); }},
        {"a new memo made",
         [&] {
             const CreatedMemo madeLater = desk.createNewMemo();
             ASSERT_EQ(madeLater.outcome, CreateOutcome::Created);
             later = madeLater.memo;
         }},
        {"moved before its first edit too", [&] { later->move(40, 650); }},
        {"a memo taken away", [&] { desk.destroyMemo(b); }},
        {"the new memos moved after that",
         [&] {
             waiting->move(45, 630);
             later->move(55, 640);
         }},
        {"the back memo to the front", [&] { desk.toFront(later); }},
        {"moved once more before its first edit", [&] { waiting->move(50, 620); }},
    };
    for (const Change& change : changes) {
        change.make();
        std::vector<MemoRecord> asTheySay;
        for (MemoWindow* m : desk.memos()) {
            // A new memo waiting for its first edit is not the user's yet.
            if (!desk.unconfirmed(m)) {
                asTheySay.push_back(m->record());
            }
        }
        EXPECT_EQ(desk.records(), asTheySay) << "after: " << change.name;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSystems, MemoPositions, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "PositionsReported"
                                                           : "PositionsNeverReported");
                         });

}  // namespace
}  // namespace tacklet
