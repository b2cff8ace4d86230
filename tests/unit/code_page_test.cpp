#include <gtest/gtest.h>

#include "core/platform/code_page.h"

namespace tacklet {
namespace {

TEST(Cp932, ConvertsJapaneseBothWays) {
    Cp932 cp932;
    struct Case {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\x82\xa0\x83\x41", "あア"},
        {"\xb1\xdd", "ｱﾝ"},  // half-width katakana are single bytes
        {"\x93\xfa\x96\x7b", "日本"},
        {"\x5c~", "\\~"},    // the code page keeps ASCII as it is
        {"\x81\x60", "～"},  // the wave dash as the code page maps it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932.toUtf8(c.cp932), c.utf8);
        auto back = cp932.fromUtf8(c.utf8);
        ASSERT_TRUE(back.has_value()) << c.utf8;
        EXPECT_EQ(*back, c.cp932);
    }
}

TEST(Cp932, InvalidBytesShowAsReplacementCharacter) {
    Cp932 cp932;
    EXPECT_EQ(cp932.toUtf8("a\x80"
                           "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A lead byte followed by a byte that cannot trail it: only the lead byte is bad.
    EXPECT_EQ(cp932.toUtf8("\x82"
                           "A"),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(cp932.toUtf8("x\x82"), "x\xEF\xBF\xBD");  // cut off at the end
}

TEST(Cp932, WholeDecodingRefusesABadByte) {
    Cp932 cp932;
    EXPECT_EQ(cp932.toUtf8Whole("a\x82\xa0"), "aあ");
    for (const char* bad : {"a\x80",
                            "\x82"
                            "A",
                            "x\x82"}) {
        EXPECT_FALSE(cp932.toUtf8Whole(bad).has_value()) << bad;
    }
}

TEST(Cp932, RefusesWhatItCannotHold) {
    Cp932 cp932;
    EXPECT_FALSE(cp932.fromUtf8("emoji 😀").has_value());
    EXPECT_FALSE(cp932.fromUtf8("\xEF\xBF\xBD").has_value());
    EXPECT_EQ(cp932.encodedLength(U'a'), 1u);
    EXPECT_EQ(cp932.encodedLength(U'あ'), 2u);
    EXPECT_EQ(cp932.encodedLength(U'ｱ'), 1u);
    EXPECT_FALSE(cp932.encodedLength(U'😀').has_value());
    EXPECT_FALSE(cp932.encodedLength(U'é').has_value());
}

TEST(Cp932, PrefixNeverSplitsACharacterOrALineBreak) {
    struct Case {
        std::string bytes;
        std::size_t limit;
        std::size_t length;
    } cases[] = {
        {"abcdef", 10, 6},
        {"abcdef", 3, 3},
        {"a\x82\xa0"
         "b",
         2, 1},
        {"a\x82\xa0"
         "b",
         3, 3},
        {"ab\r\ncd", 3, 2},
        {"ab\r\ncd", 4, 4},
        // A trail byte in the lead-byte range is still a trail byte.
        {"\x82\x9f\x82\x9f", 3, 2},
        {"\xb1\xb1\xb1", 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932PrefixLength(c.bytes, c.limit), c.length) << c.bytes << " " << c.limit;
    }
}

TEST(Utf8, DecodesAndEncodesEveryLength) {
    for (char32_t c : {U'a', U'é', U'あ', U'😀'}) {
        std::string s;
        appendUtf8(s, c);
        std::size_t pos = 0;
        EXPECT_EQ(nextUtf8(s, pos), c);
        EXPECT_EQ(pos, s.size());
    }
    std::size_t pos = 0;
    EXPECT_EQ(nextUtf8("\xC3", pos), U'\xFFFD');
}

}  // namespace
}  // namespace tacklet
