// The icon menu's list of memos: each memo's line and label, the order, and the move into view.
#include <gtest/gtest.h>

#include "core/memo/memo_list.h"

namespace tacklet {
namespace {

// The first character of the window text is not part of the memo. Lines that are blank after
// trimming are skipped, a tab inside a line becomes a space, and a lone CR ends a line too. A memo
// with nothing but blanks gives an empty line.
TEST(MemoList, EachMemoIsListedByItsFirstLineThatSaysSomething) {
    struct Case {
        const char* windowText;
        const char* line;
    } cases[] = {
        {"1Buy milk\r\nand bread", "Buy milk"},
        {"3  \t\r\n\r\n  買い物\tリスト \r\nx", "買い物 リスト"},
        {"2single", "single"},
        {"4 \r\n\t\r\n", ""},
        {"1", ""},
        {"", ""},
        {"5lone\rCR", "lone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memoListLine(c.windowText), c.line) << c.windowText;
    }
}

// The index counts from 0, so 8 gives "&9" and 9 gives "1&0", where the key is 0. A menu takes a
// single ampersand as the mark of a mnemonic, so one in the text is doubled.
TEST(MemoList, TheFirstTenHaveNumbersAsMnemonicsAndAnAmpersandStaysOne) {
    EXPECT_EQ(memoListLabel(0, "Tom & Jerry"), "&1 Tom && Jerry");
    EXPECT_EQ(memoListLabel(8, "nine"), "&9 nine");
    EXPECT_EQ(memoListLabel(9, "ten"), "1&0 ten");
    EXPECT_EQ(memoListLabel(10, "eleven"), "eleven");
}

TEST(MemoList, MemosMadeNowComeFirstNewestFirstThenTheOthersAsTheyStand) {
    using Made = std::optional<std::uint64_t>;
    struct Case {
        const char* name;
        // Empty for a memo found at the start; otherwise a larger number is newer. With {none, 5,
        // none, 9} the order is 3, 1, and then 0, 2 as they stood.
        std::vector<Made> madeAt;  // front to back
        std::vector<std::size_t> order;
    } cases[] = {
        {"none", {}, {}},
        {"all found at the start", {Made{}, Made{}, Made{}}, {0, 1, 2}},
        {"made now, behind the found ones", {Made{}, Made{5}, Made{}, Made{9}}, {3, 1, 0, 2}},
        {"made now, raised since", {Made{2}, Made{7}, Made{4}}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(newestFirst(c.madeAt), c.order) << c.name;
    }
}

TEST(MemoList, AChosenMemoMovesOntoTheScreenAsLittleAsItTakes) {
    const ListRect screen{0, 0, 1024, 768};
    struct Case {
        const char* name;
        // Left, top, width and height. The furthest left that fits is 1024 - 200 = 824, and the
        // lowest top is 768 - 80 = 688.
        ListRect memo;
        std::optional<ListPoint> to;
    } cases[] = {
        {"on the screen", {100, 100, 200, 80}, std::nullopt},
        {"at the very edges", {824, 688, 200, 80}, std::nullopt},
        {"off to the left and above", {-500, -40, 200, 80}, ListPoint{0, 0}},
        {"partly off the right", {900, 300, 200, 80}, ListPoint{824, 300}},
        {"far below", {10, 5000, 200, 80}, ListPoint{10, 688}},
        {"larger than the screen: its top left shows", {-10, -10, 2000, 1000}, ListPoint{0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intoView(c.memo, screen), c.to) << c.name;
    }
    // A screen that does not start at 0,0.
    EXPECT_EQ(intoView({0, 0, 100, 50}, {1024, 0, 800, 600}), (ListPoint{1024, 0}));
}

}  // namespace
}  // namespace tacklet
