// A memo's text as it comes from outside the edit box (the command line, another program):
// made into what the edit box would have made of it, or refused with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tacklet {

class Cp932;

// The edit box takes this many bytes of code page 932; CR LF counts 2.
inline constexpr std::size_t kMemoTextMaxBytes = 256;

enum class MemoTextProblem {
    None,
    NotUtf8,           // the bytes are not UTF-8
    NotInCodePage,     // `character` cannot be stored in code page 932
    ControlCharacter,  // `character` is a control character (the file format reserves some)
    TooLong,           // `bytes` bytes in code page 932
};

struct MemoTextConversion {
    std::string text;  // CP932 bytes, line breaks as CR LF; empty on a problem
    MemoTextProblem problem = MemoTextProblem::None;
    char32_t character = 0;
    std::size_t bytes = 0;
};

// From UTF-8: every line break (CR LF, LF, CR) becomes CR LF; tabs stay; any other control
// character and every character that code page 932 lacks is refused, as the edit box refuses
// them, so that nothing given is silently lost.
MemoTextConversion memoTextFromUtf8(std::string_view utf8, Cp932& cp932);

// Whether CP932 bytes are a text the edit box could have made: whole two-byte characters,
// CR only before LF and LF only after CR, no other control character but tab, at most
// kMemoTextMaxBytes.
bool isMemoText(std::string_view bytes);

}  // namespace tacklet
