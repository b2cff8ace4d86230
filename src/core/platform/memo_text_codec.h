// Memo texts as the program holds them, and their forms in the data file, on the screen and in
// the edit box.
//
// A memo text is UTF-8, so it holds every character. What a code page 932 file holds that no
// character gives back exactly is kept as a mark beyond Unicode, written the way UTF-8 would
// write such a number, so that no real character is ever taken for one:
// - kByteMark + b: a byte b that begins no character;
// - kCodeMark + code: a two-byte character (lead byte << 8 | trail byte) that the code page also
//   has under another code, the one its Unicode character would be written back as.
// An unedited memo therefore writes back the very bytes it was read from, in either encoding.
// Line breaks are CR LF; a lone CR is a character of its own. Only this codec turns a memo text
// into anything else: Qt never sees one as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/code_page.h"

namespace tacklet {

enum class TextEncoding {
    Cp932,  // the classic files: no mark, one record a line
    Utf8,   // files that start with the UTF-8 byte order mark
};

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

inline constexpr char32_t kByteMark = 0x110000;
inline constexpr char32_t kCodeMark = 0x120000;

// The character at `pos` of a memo text, advancing past it: a character, or one of the marks.
// A byte that begins nothing (not made by the codec) counts as a byte mark.
char32_t nextMemoCharacter(std::string_view text, std::size_t& pos);

// Whether `bytes` are UTF-8 as the standard has it: no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool isStrictUtf8(std::string_view bytes);

class MemoTextCodec {
  public:
    // The memo text that bytes of a file in `encoding` hold: every byte is kept.
    std::string decode(std::string_view bytes, TextEncoding encoding);
    // The bytes of a file in `encoding`; nothing when the encoding lacks a character of the text.
    std::optional<std::string> encode(std::string_view text, TextEncoding encoding);
    // The characters of `text` that `encoding` lacks, each once, in their order.
    std::u32string lacking(std::string_view text, TextEncoding encoding);

    // Plain UTF-8 to show: a byte that begins no character shows as U+FFFD.
    std::string shown(std::string_view text);

    // What the edit box shows: one character for each of the text's, every line break (CR LF, a
    // lone CR or LF) as LF.
    std::u32string editable(std::string_view text);
    // The text after an edit that left the box holding `typed`: what the edit did not touch
    // keeps its bytes (the marks and lone CRs), what was typed is taken as it is, line breaks
    // as CR LF.
    std::string edited(std::string_view original, std::u32string_view typed);
    // How much of the edit box's limit a text takes: a line break 2; otherwise in code page 932
    // its bytes, 1 for a character the code page lacks (it goes only in a UTF-8 file, where it
    // counts 1); in UTF-8, 1 a character.
    std::size_t editLength(std::u32string_view typed, TextEncoding encoding);

  private:
    std::string decodeCp932(std::string_view bytes);
    std::string decodeUtf8(std::string_view bytes);
    // The character a code mark stands for, in UTF-8.
    std::string markedCharacter(char32_t mark);
    // What the edit box shows for a mark.
    char32_t showMark(char32_t mark);
    // The code page 932 code of a character (a byte, or lead byte << 8 | trail byte), or
    // nothing when the code page lacks it.
    std::optional<std::uint16_t> cp932Code(char32_t c);

    Cp932 cp932_;
    // Each character's code once looked up (saving thousands of memos looks up the same few
    // hundred characters again and again): 0 not looked up yet, kLackingCode when there is none.
    std::vector<std::uint16_t> codes_;
    static constexpr std::uint16_t kLackingCode = 0xFFFF;
};

}  // namespace tacklet
