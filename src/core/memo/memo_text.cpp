#include "core/memo/memo_text.h"

#include "core/platform/code_page.h"

namespace tacklet {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// A CP932 trail byte: the second byte of a two-byte character.
bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

}  // namespace

MemoTextConversion memoTextFromUtf8(std::string_view utf8, Cp932& cp932) {
    MemoTextConversion result;
    std::string text;
    auto refuse = [&](MemoTextProblem problem, char32_t c) {
        result.problem = problem;
        result.character = c;
        return result;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = nextUtf8(utf8, pos);
        if (c == 0xFFFD && utf8.substr(start, 3) != "\xEF\xBF\xBD") {
            return refuse(MemoTextProblem::NotUtf8, 0);
        }
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && pos < utf8.size() && utf8[pos] == '\n') {
                ++pos;
            }
            text += "\r\n";
            continue;
        }
        if (isControl(c) && c != U'\t') {
            return refuse(MemoTextProblem::ControlCharacter, c);
        }
        std::optional<std::string> bytes = cp932.fromUtf8(utf8.substr(start, pos - start));
        if (!bytes) {
            return refuse(MemoTextProblem::NotInCodePage, c);
        }
        text += *bytes;
    }
    if (text.size() > kMemoTextMaxBytes) {
        result.problem = MemoTextProblem::TooLong;
        result.bytes = text.size();
        return result;
    }
    result.text = std::move(text);
    return result;
}

bool isMemoText(std::string_view bytes) {
    if (bytes.size() > kMemoTextMaxBytes) {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isCp932LeadByte(b)) {
            if (i + 1 >= bytes.size() || !isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
                return false;
            }
            ++i;
        } else if (b == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                return false;
            }
            ++i;
        } else if ((isControl(b) && b != '\t') || b == 0x80 || b == 0xA0 || b >= 0xFD) {
            // Bytes that begin no character of the code page.
            return false;
        }
    }
    return true;
}

}  // namespace tacklet
