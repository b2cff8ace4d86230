/*
 * Checks small parts that can be tried on plain values: a stacking order, colour codes, the byte
 * form of a font record, a table of texts and its placeholders, dialog labels and font heights. No
 * test leaves state for another, so they can run in any order. The label test first reads the
 * program's own layouts by name, then one built by hand whose coordinates decide which label wins.
 */
#include <gtest/gtest.h>

#include "core/memo/palette.h"
#include "core/platform/dialog_template.h"
#include "core/platform/log_font.h"
#include "core/platform/stacking_order.h"
#include "core/res/string_table.h"

namespace tacklet {
namespace {

TEST(StackingOrder, FrontBackAndRemoval) {
    int a = 0, b = 0, c = 0;
    StackingOrder<int> order;
    order.toBack(&a);
    order.toBack(&b);
    order.toBack(&c);
    EXPECT_EQ(order.frontToBack(), (std::vector<int*>{&a, &b, &c}));
    // &c is in the order already, so it is moved and not entered twice. The order holds the
    // pointers themselves; the ints serve only as distinct addresses.
    order.toFront(&c);
    EXPECT_EQ(order.frontToBack(), (std::vector<int*>{&c, &a, &b}));
    order.toFront(&c);  // already in front
    order.toBack(&a);
    EXPECT_EQ(order.frontToBack(), (std::vector<int*>{&c, &b, &a}));
    order.remove(&b);
    order.remove(&b);
    EXPECT_EQ(order.frontToBack(), (std::vector<int*>{&c, &a}));
    EXPECT_FALSE(order.contains(&b));
    EXPECT_EQ(order.front(), &c);
}

TEST(Palette, CodesSelectEntriesAndAnythingElseIsWhite) {
    EXPECT_EQ(paletteIndex("1x"), 0);
    EXPECT_EQ(paletteIndex("4"), 3);
    // White is told by the absence of a value, since index 0 is already a colour. The last code
    // begins with a byte above 0x7F, which is negative where char is signed.
    for (const char* white : {"", "5", "0", "a", "\x82\xa0"}) {
        EXPECT_FALSE(paletteIndex(white).has_value()) << white;
    }
    // 0x00BBGGRR: entry 1 is light yellow.
    EXPECT_EQ(redOf(MemoPalette[0]), 255);
    EXPECT_EQ(greenOf(MemoPalette[0]), 255);
    EXPECT_EQ(blueOf(MemoPalette[0]), 170);
    EXPECT_EQ(redOf(MemoPalette[1]), 129);
    EXPECT_EQ(blueOf(MemoPalette[1]), 192);
}

// Two-byte values, low byte first, fill bytes 0 to 9, single bytes 10 to 17, and the face name
// takes 32 from byte 18 on: 10 + 8 + 32 = 50.
TEST(LogFont, FiftyBytesInFieldOrder) {
    LogFont f;
    f.lfHeight = -16;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfCharSet = 128;
    f.lfPitchAndFamily = 0x31;
    f.setFaceName("IPAGothic");
    auto b = f.bytes();
    // -16 in sixteen bits is 0xFFF0, so F0 comes first; 700 is 0x02BC, so BC, then 02.
    EXPECT_EQ(b[0], 0xF0);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[8], 700 & 0xFF);
    EXPECT_EQ(b[9], 700 >> 8);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[13], 128);
    EXPECT_EQ(b[17], 0x31);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[18]), 9), "IPAGothic");
    EXPECT_EQ(b[27], 0);
}

TEST(LogFont, FaceNameIsCutAtACharacterBoundaryAndComparedWhole) {
    LogFont f;
    // 15 two-byte characters and one more: the 16th would end at byte 32.
    std::string face;
    for (int i = 0; i < 16; ++i)
        face += "\x82\xa0";
    f.setFaceName(face);
    // The terminator needs one of the 32 bytes, which leaves 31 for text. Fifteen characters take
    // 30, and the last byte is not given half a character.
    EXPECT_EQ(f.faceName().size(), 30u);
    f.setFaceName(std::string(40, 'a'));
    EXPECT_EQ(f.faceName(), std::string(31, 'a'));

    LogFont a, b;
    a.setFaceName("Same");
    b.setFaceName("Same");
    EXPECT_EQ(a, b);
    b.lfFaceName[20] = 'x';  // after the terminator, still part of the font
    EXPECT_FALSE(a == b);
}

TEST(StringTable, HoldsTheMenuAndMessageTexts) {
    EXPECT_EQ(loadString(IDS_SAVE), "保存(&V)");
    EXPECT_EQ(loadString(IDS_WINDOW_FAILED), "Windowが生成できませんでした。終了します。");
    EXPECT_EQ(loadString(IDS_DELETE_TEXT), "このメモを消去します。");
    EXPECT_TRUE(loadString(static_cast<StringId>(10005)).empty());
    EXPECT_TRUE(loadString(static_cast<StringId>(10006)).empty());
}

// In "%0 %%1" the %0 has no argument and stays, the next percent sign has no digit after it and
// stays, and %1 becomes a. So a doubled percent sign is no escape.
TEST(StringTable, PlaceholdersAreFilledInOnePass) {
    struct Case {
        const char* pattern;
        const char* first;
        const char* second;
        const char* filled;
    } cases[] = {
        {"%1 を %2 に", "a", "b", "a を b に"},
        {"%2 then %1, %1 again", "x", "y", "y then x, x again"},
        // What an argument brings along is not read again.
        {"%1: %2", "50%2", "why", "50%2: why"},
        // A placeholder without an argument, a lone or a last percent sign stay.
        {"%1 %3 100% %", "a", "b", "a %3 100% %"},
        {"%0 %%1", "a", "b", "%0 %a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillIn(c.pattern, {c.first, c.second}), c.filled) << c.pattern;
    }
}

}  // namespace
}  // namespace tacklet

namespace tacklet {
namespace {

// Which label names which control: the same rule for every dialog, read from the layout.
TEST(LabelledControls, EachFieldTakesTheLabelJustAboveOrBeforeIt) {
    // labelled[i] belongs to control i and, where set, holds the index of the control it names.
    // The pairs come out in the order of the labels in the template.
    auto pairs = [](const DialogTemplate& t) {
        std::vector<std::pair<std::string, std::string>> out;
        const auto labelled = labelledControls(t);
        for (std::size_t i = 0; i < labelled.size(); ++i) {
            if (labelled[i]) {
                out.emplace_back(labelText(t.controls[i].text), t.controls[*labelled[i]].name);
            }
        }
        return out;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pairs(dialogTemplate("memodialog")),
              (Pairs{{"色：", "IDC_MEMO_COLOUR"}, {"メモ：", "IDC_MEMO_TEXT"}}));
    EXPECT_EQ(pairs(dialogTemplate("CHOOSEFONTDLG")), (Pairs{{"ﾌｫﾝﾄ名(&F):", "cmb1"},
                                                             {"ｽﾀｲﾙ(&Y):", "cmb2"},
                                                             {"ｻｲｽﾞ(&S):", "cmb3"},
                                                             {"色(&C):", "cmb4"}}));
    EXPECT_EQ(pairs(dialogTemplate("setupdialog")), Pairs{});
    EXPECT_EQ(pairs(dialogTemplate("aboutdialog")), Pairs{});

    // A label before the field on its row; one too far away, or a field of its own text (a
    // button), names nothing; of two labels the nearer wins.
    constexpr std::uint32_t kShown = WS_CHILD | WS_VISIBLE;
    DialogTemplate t{"t", "", 0, 0, 200, 100, 0, {}, 0, {}, {}};
    // The last four numbers are x, y, width and height. "Far:" ends at 30 + 8 = 38, 22 above its
    // field at 60. "Nearer:" also ends at 38, only 2 above the field at 40, while "Older:" ends at
    // 28, 12 above it.
    t.controls = {
        {-1, "", ControlClass::Static, kShown | SS_LEFT, "Name:", 5, 5, 30, 8},
        {1, "name", ControlClass::Edit, kShown, "", 40, 4, 80, 12},
        {-1, "", ControlClass::Static, kShown | SS_LEFT, "Far:", 5, 30, 30, 8},
        {2, "far", ControlClass::ComboBox, kShown, "", 5, 60, 80, 12},
        {-1, "", ControlClass::Static, kShown | SS_CENTER, "Thanks", 5, 75, 80, 8},
        {3, "ok", ControlClass::Button, kShown, "OK", 5, 85, 40, 12},
        {-1, "", ControlClass::Static, kShown | SS_LEFT, "Older:", 130, 20, 30, 8},
        {-1, "", ControlClass::Static, kShown | SS_LEFT, "Nearer:", 130, 30, 30, 8},
        {4, "near", ControlClass::Edit, kShown, "", 130, 40, 60, 12},
    };
    EXPECT_EQ(pairs(t), (Pairs{{"Name:", "name"}, {"Nearer:", "near"}}));
}

TEST(LabelText, MarkedMnemonicsBecomeAmpersands) {
    // The mark is 0x1E, the letter, 0x1F and a kana, which is dropped. The literals are split
    // because a hex escape takes in the hex digits after it: "\x1eF" would be one escape.
    EXPECT_EQ(labelText("ﾌｫﾝﾄ名(\x1e"
                        "F\x1f"
                        "ﾌ):"),
              "ﾌｫﾝﾄ名(&F):");
    EXPECT_EQ(labelText("ﾍﾙﾌﾟ(\x1e"
                        "H\x1f"
                        "ﾍ)"),
              "ﾍﾙﾌﾟ(&H)");
    EXPECT_EQ(labelText("&OK"), "&OK");
    EXPECT_EQ(labelText("plain"), "plain");
    EXPECT_EQ(labelText("(\x1e"
                        "A\x1f"
                        ")"),
              "(&A)");  // no kana after the mark
    EXPECT_EQ(labelText("\x1e"
                        "B"),
              "\x1e"
              "B");  // not a complete mark
}

TEST(FontHeights, PointsAndPixelsBothWays) {
    EXPECT_EQ(heightForPoints(12, 96), -16);
    EXPECT_EQ(heightForPoints(20, 96), -27);  // 26.67 rounds to 27
    EXPECT_EQ(heightForPoints(10, 120), -17);
    EXPECT_EQ(pointsForHeight(-16, 96), 12);
    // 27 * 72 / 96 = 20.25 rounds to 20, so the rounding on the way there is undone.
    EXPECT_EQ(pointsForHeight(-27, 96), 20);
    // The sign of the height makes no difference to the points.
    EXPECT_EQ(pointsForHeight(16, 96), 12);
    EXPECT_EQ(pointsForHeight(-12, 96), 9);
}

}  // namespace
}  // namespace tacklet
