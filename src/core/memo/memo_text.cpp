/*
 * Checks and converts memo text that comes from outside the edit box, and finds the line that
 * names a memo. memoTextFromUtf8 builds two forms in one pass, the UTF-8 text to return and the
 * characters whose length the codec counts. isMemoText runs the same conversion and accepts only
 * text that comes out unchanged.
 */
#include "core/memo/memo_text.h"

#include "core/platform/memo_text_codec.h"

namespace tacklet {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

}  // namespace

MemoTextConversion memoTextFromUtf8(std::string_view utf8, MemoTextCodec& codec,
                                    TextEncoding encoding) {
    MemoTextConversion result;
    // Comes first, so that the loop decodes only bytes that passed the check.
    if (!isStrictUtf8(utf8)) {
        result.problem = MemoTextProblem::NotUtf8;
        return result;
    }
    std::string text;
    std::u32string typed;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = nextMemoCharacter(utf8, pos);
        if (c == U'\r' || c == U'\n') {
            // CR LF is taken as one break; otherwise its LF would add a second one.
            if (c == U'\r' && pos < utf8.size() && utf8[pos] == '\n') {
                ++pos;
            }
            text += "\r\n";
            // A break is one character here, while the returned text holds two bytes for it.
            typed += U'\n';
            continue;
        }
        if (isControl(c) && c != U'\t') {
            result.problem = MemoTextProblem::ControlCharacter;
            result.character = c;
            return result;
        }
        text.append(utf8.substr(start, pos - start));
        typed += c;
    }
    const std::size_t length = codec.editLength(typed, encoding);
    if (length > kMemoTextMaxLength) {
        result.problem = MemoTextProblem::TooLong;
        result.length = length;
        result.encoding = encoding;
        return result;
    }
    // Set only at the end, so each refusal leaves the text empty.
    result.text = std::move(text);
    return result;
}

bool isMemoText(std::string_view text, MemoTextCodec& codec) {
    // The running program's file may be either; its dialog takes the text as any typed one.
    const MemoTextConversion conversion = memoTextFromUtf8(text, codec, TextEncoding::Utf8);
    // A lone LF comes back as CR LF, so a text that holds one is not equal and is refused.
    return conversion.problem == MemoTextProblem::None && conversion.text == text;
}

std::string firstLineOf(std::string_view windowText, MemoTextCodec& codec) {
    const std::string shown =
        windowText.empty() ? std::string() : codec.shown(windowText.substr(1));
    std::string_view rest = shown;
    constexpr std::string_view kBlanks = " \t";
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, end);
        // npos + 1 would wrap to 0 and remove nothing, and a blank last line would then loop
        // forever. CR LF leaves an empty line between its two bytes, which is skipped as blank.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t first = line.find_first_not_of(kBlanks);
        if (first != std::string_view::npos) {
            return std::string(line.substr(first, line.find_last_not_of(kBlanks) - first + 1));
        }
    }
    return {};
}

}  // namespace tacklet
