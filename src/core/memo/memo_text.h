// A memo's text as it comes from outside the edit box (the command line, another program):
// made into what the edit box would have made of it, or refused with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/platform/memo_text_codec.h"

namespace tacklet {

// The edit box takes a text this long (MemoTextCodec::editLength: a line break counts 2).
inline constexpr std::size_t kMemoTextMaxLength = 256;
// The most bytes such a text takes in UTF-8: four for a character that counts 1.
inline constexpr std::size_t kMemoTextMaxUtf8Bytes = 4 * kMemoTextMaxLength;

enum class MemoTextProblem {
    None,
    NotUtf8,           // the bytes are not UTF-8
    ControlCharacter,  // `character` is a control character (the file format reserves some)
    TooLong,           // it takes `length` of the edit box's limit
};

struct MemoTextConversion {
    std::string text;  // a memo text (UTF-8, line breaks as CR LF); empty on a problem
    MemoTextProblem problem = MemoTextProblem::None;
    char32_t character = 0;
    std::size_t length = 0;
    TextEncoding encoding = TextEncoding::Cp932;  // the file's, which the length counts in
};

// From UTF-8: every line break (CR LF, LF, CR) becomes CR LF; tabs stay; any other control
// character is refused, as the edit box refuses them. The length is counted as the edit box of
// a file in `encoding` counts it (in code page 932 a Japanese character counts 2). Whether the
// data file can hold every character is asked when the memo's dialog is confirmed.
MemoTextConversion memoTextFromUtf8(std::string_view utf8, MemoTextCodec& codec,
                                    TextEncoding encoding);

// Whether `text` is a memo text that memoTextFromUtf8 could have made for a file in either
// encoding.
bool isMemoText(std::string_view text, MemoTextCodec& codec);

// What names a memo to the user: the first line of its window text (after the colour code)
// that holds more than blanks, without the blanks around it, as plain UTF-8. Empty for a memo
// without text.
std::string firstLineOf(std::string_view windowText, MemoTextCodec& codec);

}  // namespace tacklet
