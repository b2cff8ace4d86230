#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/arrange/arrange_table.h"
#include "core/arrange/layout.h"
#include "core/store/settings.h"

namespace tacklet {
namespace {

// Small enough to work every position out by hand.
constexpr ScreenSize kScreen{300, 100};

struct Memo {
    int y, w, h;
};

// Entries front first, numbered in that order; the left edges are scattered to show they
// play no part.
std::vector<ArrangeEntry> entries(const std::vector<Memo>& memos) {
    std::vector<ArrangeEntry> out;
    for (std::size_t i = 0; i < memos.size(); ++i) {
        out.push_back({static_cast<std::int16_t>(37 * i - 50),
                       static_cast<std::int16_t>(memos[i].y), static_cast<std::int16_t>(memos[i].w),
                       static_cast<std::int16_t>(memos[i].h), i});
    }
    return out;
}

std::string describe(const std::vector<ArrangeMove>& moves) {
    std::string s;
    for (const auto& m : moves) {
        s += "{" + std::to_string(m.memo) + ", " + std::to_string(m.x) + ", " +
             std::to_string(m.y) + "} ";
    }
    return s;
}

// Tops 50, 10, 30, 70 sort as memos 1, 2, 0, 3. Memos 1 and 2 share the first column (its
// widest memo is the second one); memo 0 does not fit under them; memo 3 would end exactly at
// the bottom edge, which is already too far.
const std::vector<Memo> kThreeColumns{{50, 60, 30}, {10, 40, 40}, {30, 80, 20}, {70, 50, 50}};
// Tops 5, 5, 1 sort as 1, the second 5, the first 5.
const std::vector<Memo> kTies{{5, 30, 20}, {5, 40, 20}, {1, 50, 20}};
// As high as the screen and first: a column of its own.
const std::vector<Memo> kTallFirst{{0, 50, 95}, {20, 30, 20}};
// Exactly 10 pixels less than the screen is already too high for a column; one less fits.
const std::vector<Memo> kTallestThatStartsAColumn{{0, 50, 90}, {1, 30, 20}};
const std::vector<Memo> kTallestThatFits{{0, 50, 89}, {1, 30, 20}};
const std::vector<Memo> kTallInTheMiddle{{0, 60, 30}, {10, 70, 100}, {20, 40, 20}};
// One memo per column, four columns of 130 pixels on a screen 300 wide.
const std::vector<Memo> kOffTheScreen{{0, 120, 60}, {1, 120, 60}, {2, 120, 60}, {3, 120, 60}};

TEST(ArrangeLayout, PositionsInEachMode) {
    struct Case {
        const char* name;
        std::vector<Memo> memos;
        ArrangeMode mode;
        std::vector<ArrangeMove> expected;  // in placing order
    } cases[] = {
        {"three columns, left-top",
         kThreeColumns,
         ArrangeMode::LeftTop,
         {{1, 10, 10}, {2, 10, 60}, {0, 100, 10}, {3, 170, 10}}},
        {"three columns, right-top right-aligned",
         kThreeColumns,
         ArrangeMode::RightTopRightAligned,
         {{1, 250, 10}, {2, 210, 60}, {0, 140, 10}, {3, 80, 10}}},
        {"three columns, right-top left-aligned",
         kThreeColumns,
         ArrangeMode::RightTopLeftAligned,
         {{1, 210, 10}, {2, 210, 60}, {0, 140, 10}, {3, 80, 10}}},

        {"ties, left-top", kTies, ArrangeMode::LeftTop, {{2, 10, 10}, {1, 10, 40}, {0, 10, 70}}},
        {"ties, right-top right-aligned",
         kTies,
         ArrangeMode::RightTopRightAligned,
         {{2, 240, 10}, {1, 250, 40}, {0, 260, 70}}},
        {"ties, right-top left-aligned",
         kTies,
         ArrangeMode::RightTopLeftAligned,
         {{2, 240, 10}, {1, 240, 40}, {0, 240, 70}}},

        {"tall first, left-top", kTallFirst, ArrangeMode::LeftTop, {{0, 20, 10}, {1, 80, 10}}},
        {"tall first, right-top right-aligned",
         kTallFirst,
         ArrangeMode::RightTopRightAligned,
         {{0, 240, 10}, {1, 200, 10}}},
        {"tall first, right-top left-aligned",
         kTallFirst,
         ArrangeMode::RightTopLeftAligned,
         {{0, 240, 10}, {1, 200, 10}}},
        {"screen height less 10, left-top",
         kTallestThatStartsAColumn,
         ArrangeMode::LeftTop,
         {{0, 20, 10}, {1, 80, 10}}},
        {"screen height less 11, left-top",
         kTallestThatFits,
         ArrangeMode::LeftTop,
         {{0, 10, 10}, {1, 70, 10}}},
        {"screen height less 10, right-top",
         kTallestThatStartsAColumn,
         ArrangeMode::RightTopRightAligned,
         {{0, 240, 10}, {1, 200, 10}}},

        {"tall in the middle, left-top",
         kTallInTheMiddle,
         ArrangeMode::LeftTop,
         {{0, 10, 10}, {1, 80, 10}, {2, 160, 10}}},
        {"tall in the middle, right-top right-aligned",
         kTallInTheMiddle,
         ArrangeMode::RightTopRightAligned,
         {{0, 230, 10}, {1, 150, 10}, {2, 100, 10}}},
        {"tall in the middle, right-top left-aligned",
         kTallInTheMiddle,
         ArrangeMode::RightTopLeftAligned,
         {{0, 230, 10}, {1, 150, 10}, {2, 100, 10}}},

        {"off the right edge, left-top",
         kOffTheScreen,
         ArrangeMode::LeftTop,
         {{0, 10, 10}, {1, 140, 10}, {2, 270, 10}, {3, 400, 10}}},
        {"off the left edge, right-top right-aligned",
         kOffTheScreen,
         ArrangeMode::RightTopRightAligned,
         {{0, 170, 10}, {1, 40, 10}, {2, -90, 10}, {3, -220, 10}}},
        {"off the left edge, right-top left-aligned",
         kOffTheScreen,
         ArrangeMode::RightTopLeftAligned,
         {{0, 170, 10}, {1, 40, 10}, {2, -90, 10}, {3, -220, 10}}},
    };
    for (const auto& c : cases) {
        auto moves = arrangeLayout(entries(c.memos), c.mode, kScreen);
        EXPECT_EQ(moves, c.expected) << c.name << ": " << describe(moves);
    }
}

TEST(ArrangeLayout, NoMemosMoveNothing) {
    for (ArrangeMode mode : {ArrangeMode::LeftTop, ArrangeMode::RightTopLeftAligned,
                             ArrangeMode::RightTopRightAligned}) {
        EXPECT_TRUE(arrangeLayout({}, mode, kScreen).empty()) << static_cast<int>(mode);
    }
}

TEST(ArrangeLayout, AlignPosNamesAModeByItsStoredNumberAndKeepsAnyOtherAsRead) {
    const struct {
        int number;
        std::optional<ArrangeMode> mode;
    } cases[] = {
        {1013, ArrangeMode::LeftTop},
        {1014, ArrangeMode::RightTopLeftAligned},
        {1015, ArrangeMode::RightTopRightAligned},
        {0, std::nullopt},
        {-1, std::nullopt},
        {1012, std::nullopt},
        {1016, std::nullopt},
        {1007, std::nullopt},
    };
    for (const auto& c : cases) {
        const AlignPosition read = AlignPosition::fromNumber(c.number);
        EXPECT_EQ(read.mode(), c.mode) << c.number;
        EXPECT_EQ(read.number(), c.number) << "kept as read";
        if (c.mode) {
            EXPECT_EQ(AlignPosition(*c.mode), read) << c.number;
        }
    }
    EXPECT_EQ(AlignPosition().mode(), ArrangeMode::LeftTop) << "the default";
}

TEST(ArrangeLayout, ExchangeSortOrdersTiesAsItAlwaysHas) {
    struct Case {
        std::vector<int> tops;           // front first
        std::vector<std::size_t> order;  // the memos after sorting
    } cases[] = {
        {{}, {}},
        {{7}, {0}},
        {{5, 5, 1}, {2, 1, 0}},
        {{2, 2, 1, 2}, {2, 1, 0, 3}},
        {{3, 2, 3, 1, 2}, {3, 1, 4, 0, 2}},
        {{1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        {{-5, 0, -10}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<Memo> memos;
        for (std::size_t i = 0; i < c.tops.size(); ++i) {
            memos.push_back({c.tops[i], static_cast<int>(100 + i), static_cast<int>(200 + i)});
        }
        auto original = entries(memos);
        auto sorted = original;
        sortByTop(sorted);
        std::vector<std::size_t> order;
        for (const ArrangeEntry& e : sorted) {
            order.push_back(e.memo);
            // Whole entries move, never single fields.
            const ArrangeEntry& was = original[e.memo];
            EXPECT_EQ(std::vector<int>({e.x, e.y, e.w, e.h}),
                      std::vector<int>({was.x, was.y, was.w, was.h}));
        }
        EXPECT_EQ(order, c.order) << ::testing::PrintToString(c.tops);
    }
}

TEST(ArrangeTable, MemosBeyondItsRoomAreLeftOutAndTheRestArranged) {
    // Memos 100 high stack six to a column of a 768-pixel screen; each column is 20 wide. The
    // memo that finds no room has the smallest top, so it would come first if it were there.
    ArrangeTable table;
    for (std::size_t i = 0; i <= kArrangeTableCapacity; ++i) {
        auto top = static_cast<std::int16_t>(i == kArrangeTableCapacity ? -1 : i);
        EXPECT_EQ(table.append({0, top, 10, 100, i}), i < kArrangeTableCapacity) << i;
    }
    EXPECT_EQ(table.size(), 6553u);
    auto moves = arrangeLayout(table.entries(), ArrangeMode::LeftTop, {1024, 768});
    ASSERT_EQ(moves.size(), 6553u);
    EXPECT_EQ(moves[0], (ArrangeMove{0, 10, 10}));
    EXPECT_EQ(moves[5], (ArrangeMove{5, 10, 560}));
    EXPECT_EQ(moves[6], (ArrangeMove{6, 30, 10}));
    EXPECT_EQ(moves[6552], (ArrangeMove{6552, 21850, 10}));
    for (const ArrangeMove& m : moves) {
        ASSERT_NE(m.memo, kArrangeTableCapacity);
    }
}

}  // namespace
}  // namespace tacklet
