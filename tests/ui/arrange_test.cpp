#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

#include "core/arrange/arrange_table.h"
#include "ui/app/main_window.h"
#include "ui/arrange/arrange_memos.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::optionsBelow;
using testing::startAndWaitForMemos;

class Arrange : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.MemoFont = systemLogFont();
        window = std::make_unique<MainWindow>(windowSystem, settings,
                                              optionsBelow(dir.path(), dir.path()));
        ASSERT_TRUE(startAndWaitForMemos(*window));
    }

    MemoWindow* add(const char* text, QRect at) {
        const CreatedMemo made = window->desk().createStoredMemo(text, at);
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }

    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Arrange, TheCommandLinesRealMemosUpInEachMode) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int sw = screen.width();
    const int sh = screen.height();
    ASSERT_GE(sh, 200);
    // Made back to front, as each memo shown comes to the front. Tops 40, 40, 20, 40, 5 front
    // first sort as T, R, P, S, Q (from the back first, or with a stable sort, the memos with
    // tops of 40 would end otherwise).
    MemoWindow* t = add("1as high as the screen", {600, 5, 70, sh});
    MemoWindow* s = add("2s", {-30, 40, 120, 60});
    MemoWindow* r = add("3r", {300, 20, 90, sh - 90});
    MemoWindow* q = add("4q", {500, 40, 100, 40});
    MemoWindow* p = add("5p", {200, 40, 150, 50});
    const std::vector<MemoWindow*> order{p, q, r, s, t};
    ASSERT_EQ(window->desk().memos(), order);
    std::vector<QRect> start;
    for (MemoWindow* memo : order) {
        start.push_back(memo->geometry());
    }

    // T alone in a column; R and P in the next, P ending 20 pixels above the bottom edge; S and
    // Q in the last. Positions of P, Q, R, S, T:
    struct Case {
        AlignPosition alignPos;
        std::vector<QPoint> expected;
    } cases[] = {
        {ArrangeMode::LeftTop, {{100, sh - 70}, {260, 80}, {100, 10}, {260, 10}, {20, 10}}},
        {ArrangeMode::RightTopRightAligned,
         {{sw - 240, sh - 70}, {sw - 350, 80}, {sw - 180, 10}, {sw - 370, 10}, {sw - 80, 10}}},
        {ArrangeMode::RightTopLeftAligned,
         {{sw - 240, sh - 70}, {sw - 370, 80}, {sw - 240, 10}, {sw - 370, 10}, {sw - 80, 10}}},
        {AlignPosition::fromNumber(1016), {}},
    };
    QAction* arrange = window->findChild<QAction*>(QStringLiteral("IDM_ARRANGE"));
    ASSERT_NE(arrange, nullptr);
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i]->setGeometry(start[i]);
        }
        QWidget* active = QApplication::activeWindow();
        settings.AlignPos = c.alignPos;
        arrange->trigger();
        for (std::size_t i = 0; i < order.size(); ++i) {
            QRect expected = c.expected.empty() ? start[i] : QRect(c.expected[i], start[i].size());
            EXPECT_EQ(order[i]->geometry(), expected) << c.alignPos.number() << " memo " << i;
            EXPECT_TRUE(order[i]->isVisible());
        }
        EXPECT_EQ(window->desk().memos(), order) << c.alignPos.number();
        EXPECT_EQ(QApplication::activeWindow(), active) << c.alignPos.number();
    }
}

// The offscreen platform warns once for every window shown; thousands of those bury a failure.
class QuietRaise {
  public:
    QuietRaise() { qInstallMessageHandler(&QuietRaise::handle); }
    ~QuietRaise() { qInstallMessageHandler(nullptr); }
    QuietRaise(const QuietRaise&) = delete;
    QuietRaise& operator=(const QuietRaise&) = delete;

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("does not support raise()"))) {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        }
    }
};

TEST(ArrangeMany, MemosBeyondTheTableStayWhereTheyAre) {
    QuietRaise quiet;
    WindowSystem windowSystem;
    Settings settings;
    settings.MemoFont = systemLogFont();
    MemoDesk desk(windowSystem, settings);
    // Arranged memos 40 high stand at tops 10, 60, 110, ...: never at 303.
    const QRect stored(300, 303, 40, 40);
    const std::size_t count = kArrangeTableCapacity + 2;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(desk.createStoredMemo("1m", stored).outcome, CreateOutcome::Created);
    }
    auto memos = desk.memos();
    EXPECT_EQ(arrangeMemoWindows(desk, ArrangeMode::LeftTop), 2u);
    // Equal tops never swap: the front memos come first.
    EXPECT_EQ(memos[0]->geometry(), QRect(10, 10, 40, 40));
    EXPECT_EQ(memos[1]->geometry(), QRect(10, 60, 40, 40));
    std::size_t moved = 0;
    for (std::size_t i = 0; i < kArrangeTableCapacity; ++i) {
        moved += memos[i]->y() != stored.y() && memos[i]->size() == stored.size();
    }
    EXPECT_EQ(moved, kArrangeTableCapacity);
    EXPECT_EQ(memos[count - 2]->geometry(), stored);
    EXPECT_EQ(memos[count - 1]->geometry(), stored);
    EXPECT_EQ(desk.memos(), memos);
}

}  // namespace
}  // namespace tacklet
