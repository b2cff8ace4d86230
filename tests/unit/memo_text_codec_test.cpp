// Memo texts inside the program: every file's bytes come back exactly, in both encodings, and
// the forms on the screen and in the edit box are what the text holds.
#include <gtest/gtest.h>

#include "core/platform/memo_text_codec.h"

namespace tacklet {
namespace {

using namespace std::string_literals;

struct RoundTrip {
    const char* name;
    std::string bytes;  // as the file holds them
    std::string shown;  // UTF-8
};

void expectRoundTrip(const RoundTrip& c, TextEncoding encoding) {
    SCOPED_TRACE(c.name);
    MemoTextCodec codec;
    const std::string text = codec.decode(c.bytes, encoding);
    EXPECT_EQ(codec.encode(text, encoding), c.bytes);
    EXPECT_EQ(codec.shown(text), c.shown);
    EXPECT_TRUE(isStrictUtf8(codec.shown(text)));
    EXPECT_TRUE(codec.lacking(text, encoding).empty());
}

TEST(MemoTextCodec, ClassicBytesComeBackExactly) {
    const RoundTrip cases[] = {
        {"ASCII", "abc ~\\", "abc ~\\"},
        {"Japanese and half-width katakana", "\x93\xfa\x96\x7b\x8c\xea\xb1", "日本語ｱ"},
        {"bytes that begin no character", "\x80\xa0\xfd\xff", "����"},
        {"a lead byte before a byte that cannot trail it",
         "\x82"
         "A\x82",
         "�A�"},
        {"a lone CR", "a\rb", "a\rb"},
        {"a NUL", "a\0b"s, "a\0b"s},
        // Characters the code page has twice: the Unicode character would go back as the other.
        {"an NEC row 13 character", "\x87\x90\x81\xe0", "≒≒"},
        {"an NEC-selected IBM extension", "\xed\x40\xfa\x5c", "纊纊"},
        {"an IBM Roman numeral", "\xfa\x4a\x87\x54", "ⅠⅠ"},
        {"the user-defined area", "\xf0\x40", "\xEE\x80\x80"},
        {"the wave dash as the code page maps it", "\x81\x60", "～"},
        {"all of it at once", "\x93\xfa\x80\x87\x90\r\x82", "日�≒\r�"},
    };
    for (const RoundTrip& c : cases) {
        expectRoundTrip(c, TextEncoding::Cp932);
    }
}

TEST(MemoTextCodec, Utf8BytesComeBackExactly) {
    const RoundTrip cases[] = {
        {"letters of many languages", "Grüße café €5 naïve Ωμέγα Привет",
         "Grüße café €5 naïve Ωμέγα Привет"},
        {"Japanese", "日本語ｱ", "日本語ｱ"},
        {"beyond the first plane", "😀𠀋", "😀𠀋"},
        {"the replacement character itself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"bytes that are no UTF-8",
         "a\xff\xfe"
         "b",
         "a��b"},
        {"a character cut off", "ab\xE6\x97", "ab��"},
        {"a surrogate", "\xED\xA0\x80", "���"},
        {"an overlong form", "\xC0\xAF", "��"},
        // Past U+10FFFF, where the program's own marks lie: bytes, like any other that is no
        // character.
        {"what looks like a mark", "\xF4\x90\x82\x80\xF4\xA0\x87\x90", "��������"},
        {"a lone CR", "a\rb", "a\rb"},
    };
    for (const RoundTrip& c : cases) {
        expectRoundTrip(c, TextEncoding::Utf8);
    }
}

TEST(MemoTextCodec, AClassicTextGoesOverToUtf8WithItsCharacters) {
    MemoTextCodec codec;
    // The characters the code page has twice become themselves; a byte that is no character
    // stays the byte it was.
    const std::string text = codec.decode("\x87\x90\xed\x40\x80\x93\xfa", TextEncoding::Cp932);
    EXPECT_EQ(codec.encode(text, TextEncoding::Utf8), "≒纊\x80日");
    // A typed character goes back as the code page writes it.
    EXPECT_EQ(codec.encode("≒纊", TextEncoding::Cp932), "\x81\xe0\xfa\x5c");
}

TEST(MemoTextCodec, SaysWhichCharactersCodePage932Lacks) {
    MemoTextCodec codec;
    struct Case {
        const char* text;
        std::u32string lacking;
    } cases[] = {
        {"Grüße café naïve, über", U"üßéï"},
        {"€5 and 😀", U"€😀"},
        {"日本語 ｶﾀｶﾅ ～ 〜", U""},
        {"\xF4\x90\x82\x80", U""},  // a byte kept from a classic file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec.lacking(c.text, TextEncoding::Cp932), c.lacking) << c.text;
        EXPECT_EQ(codec.encode(c.text, TextEncoding::Cp932).has_value(), c.lacking.empty())
            << c.text;
        EXPECT_TRUE(codec.lacking(c.text, TextEncoding::Utf8).empty()) << c.text;
    }
}

TEST(MemoTextCodec, AnEditKeepsTheBytesItDidNotTouch) {
    MemoTextCodec codec;
    const std::string classic =
        codec.decode("ab\x87\x90\r\x80\r\ncd", TextEncoding::Cp932);  // ab≒, lone CR, a bad byte
    EXPECT_EQ(codec.editable(classic), U"ab≒\n\uFFFD\ncd");
    struct Case {
        const char* name;
        std::u32string typed;
        std::string bytes;  // what the edited text writes in code page 932
    } cases[] = {
        {"nothing changed", U"ab≒\n\uFFFD\ncd", "ab\x87\x90\r\x80\r\ncd"},
        {"a letter typed at the start", U"xab≒\n\uFFFD\ncd", "xab\x87\x90\r\x80\r\ncd"},
        {"the last letter deleted", U"ab≒\n\uFFFD\nc", "ab\x87\x90\r\x80\r\nc"},
        {"a line break typed in the middle", U"ab≒\n\uFFFD\nc\nd", "ab\x87\x90\r\x80\r\nc\r\nd"},
        {"the bad byte deleted", U"ab≒\n\ncd", "ab\x87\x90\r\r\ncd"},
        {"everything typed anew", U"new", "new"},
        {"everything deleted", U"", ""},
    };
    for (const auto& c : cases) {
        const std::string edited = codec.edited(classic, c.typed);
        EXPECT_EQ(codec.editable(edited), c.typed) << c.name;
        EXPECT_EQ(codec.encode(edited, TextEncoding::Cp932), c.bytes) << c.name;
    }
    // Typed text is taken as it is: line breaks of the box become CR LF.
    EXPECT_EQ(codec.edited("", U"é\u2029😀\n"), "é\r\n😀\r\n");
}

TEST(MemoTextCodec, TheEditBoxCountsAsTheFileDoes) {
    MemoTextCodec codec;
    const std::u32string typed = U"aあｱé😀\n";
    EXPECT_EQ(codec.editLength(typed, TextEncoding::Cp932), 1u + 2 + 1 + 1 + 1 + 2);
    EXPECT_EQ(codec.editLength(typed, TextEncoding::Utf8), 1u + 1 + 1 + 1 + 1 + 2);
}

}  // namespace
}  // namespace tacklet
