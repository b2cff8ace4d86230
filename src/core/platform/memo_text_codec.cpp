/*
 * Converts memo texts between file bytes, the held form with its marks, plain UTF-8 for display
 * and the characters of the edit box. Decoding puts a mark wherever a plain character would not
 * give the file's bytes back, and encoding resolves the marks again. Both directions first try a
 * cheap test of the whole text and go character by character only when it fails. Walks over a held
 * text go through nextMemoCharacter(), which tells characters from marks. Edits are merged by
 * comparing the box's content with what the original would show, so untouched stretches are copied
 * as bytes. The code page lookups share one table that fills as characters are met.
 */
#include "core/platform/memo_text_codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tacklet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Where the ASCII from `pos` on ends: eight bytes at a time, most of a text being ASCII.
std::size_t asciiEnd(std::string_view bytes, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; pos + 8 <= bytes.size(); pos += 8) {
        std::uint64_t word;
        // Copying into the word allows any alignment of the text. The mask is the same in every
        // byte, so byte order does not matter; the loop below then finds the exact end within the
        // last word.
        std::memcpy(&word, bytes.data() + pos, 8);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

bool isAscii(std::string_view bytes) {
    return asciiEnd(bytes, 0) == bytes.size();
}

// The length of the strict UTF-8 character at `pos`, or 0 when the bytes there are none.
std::size_t strictLength(std::string_view s, std::size_t pos, char32_t* value = nullptr) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(pos);
    if (b < 0x80) {
        if (value != nullptr) {
            *value = b;
        }
        return 1;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // `least` rejects overlong forms: E0 80 80 has a valid shape but gives 0, below 0x800. The
    // upper bound keeps the codec's own marks from passing as strict UTF-8.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    if (value != nullptr) {
        *value = c;
    }
    return length;
}

bool isByteMark(char32_t c) {
    return c >= kByteMark && c <= kByteMark + 0xFF;
}

bool isCodeMark(char32_t c) {
    return c >= kCodeMark && c <= kCodeMark + 0xFFFF;
}

// A mark as the codec writes it: four bytes as UTF-8 would have them, beyond U+10FFFF.
std::size_t markLength(std::string_view s, std::size_t pos, char32_t& value) {
    if (pos + 4 > s.size() || static_cast<unsigned char>(s[pos]) != 0xF4) {
        return 0;
    }
    // The low three bits of the lead byte F4 are 4. F4 90 80 80 thus gives 0x110000, the first
    // byte mark, and F4 A0 80 80 gives 0x120000, the first code mark.
    char32_t c = 4;
    for (std::size_t i = 1; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (!isByteMark(c) && !isCodeMark(c)) {
        return 0;
    }
    value = c;
    return 4;
}

// The edit box may hand a line break in any of these forms.
bool isLineBreak(char32_t c) {
    return c == U'\n' || c == 0x2028 || c == 0x2029;
}

bool sameInBox(char32_t shown, char32_t typed) {
    return shown == typed || (isLineBreak(shown) && isLineBreak(typed));
}

// What the edit box shows for one character of a text, and where it lies in the text.
struct EditUnit {
    char32_t shown;
    std::size_t start;
    std::size_t length;
};

}  // namespace

// Needs `pos` inside the text and moves it by at least one byte, so loops over a text end. The
// strict form is tried first; a mark can never match it.
char32_t nextMemoCharacter(std::string_view text, std::size_t& pos) {
    char32_t c = 0;
    if (std::size_t n = strictLength(text, pos, &c)) {
        pos += n;
        return c;
    }
    if (std::size_t n = markLength(text, pos, c)) {
        pos += n;
        return c;
    }
    return kByteMark + static_cast<unsigned char>(text[pos++]);
}

bool isStrictUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        pos = asciiEnd(bytes, pos);
        if (pos == bytes.size()) {
            break;
        }
        std::size_t n = strictLength(bytes, pos);
        if (n == 0) {
            return false;
        }
        pos += n;
    }
    return true;
}

std::string MemoTextCodec::decode(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? decodeUtf8(bytes) : decodeCp932(bytes);
}

std::string MemoTextCodec::decodeUtf8(std::string_view bytes) {
    if (isStrictUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() + 8);
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (std::size_t n = strictLength(bytes, pos)) {
            text.append(bytes.substr(pos, n));
            pos += n;
        } else {
            // The bytes of a mark found in a file are not strict UTF-8 either, so they are not
            // mistaken for one: F4 90 80 80 becomes four byte marks, 0x1100F4, 0x110090, 0x110080
            // and 0x110080, and encode() restores the four bytes.
            appendUtf8(text, kByteMark + static_cast<unsigned char>(bytes[pos++]));
        }
    }
    return text;
}

std::string MemoTextCodec::decodeCp932(std::string_view bytes) {
    if (isAscii(bytes)) {
        return std::string(bytes);
    }
    // Nearly always the whole text is characters that the code page writes back as they were.
    if (auto whole = cp932_.toUtf8Whole(bytes)) {
        // Converting without an error is not enough: two codes may share one Unicode character,
        // and only the way back shows whether the original code would survive.
        if (cp932_.fromUtf8(*whole) == bytes) {
            return std::move(*whole);
        }
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t length = isCp932LeadByte(b) ? 2 : 1;
        // A lead byte at the very end has no partner and falls through to a byte mark.
        if (i + length <= bytes.size()) {
            const std::string_view one = bytes.substr(i, length);
            if (auto character = cp932_.toUtf8Whole(one)) {
                // A pair that comes back under another code is kept by its number: the bytes 87 90
                // would become the mark 0x128790.
                if (cp932_.fromUtf8(*character) == one) {
                    text += *character;
                } else {
                    appendUtf8(text,
                               kCodeMark + (char32_t{b} << 8 | static_cast<unsigned char>(one[1])));
                }
                i += length;
                continue;
            }
        }
        // The byte after a bad lead byte may be a character itself.
        appendUtf8(text, kByteMark + b);
        ++i;
    }
    return text;
}

std::string MemoTextCodec::markedCharacter(char32_t mark) {
    // The low 16 bits of kCodeMark are zero, so those of the mark are the code itself.
    const char code[2] = {static_cast<char>((mark >> 8) & 0xFF), static_cast<char>(mark & 0xFF)};
    return cp932_.toUtf8(std::string_view(code, 2));
}

std::optional<std::uint16_t> MemoTextCodec::cp932Code(char32_t c) {
    if (c < 0x80) {
        return static_cast<std::uint16_t>(c);
    }
    // Nothing beyond the first plane is in the code page.
    if (c > 0xFFFF) {
        return std::nullopt;
    }
    // The table has one entry for each character of the first plane and is allocated only when a
    // character outside ASCII is first looked up.
    if (codes_.empty()) {
        codes_.assign(0x10000, 0);
    }
    std::uint16_t& code = codes_[c];
    if (code == 0) {
        std::string utf8;
        appendUtf8(utf8, c);
        const std::optional<std::string> bytes = cp932_.fromUtf8(utf8);
        // Failures are remembered too. kLackingCode cannot clash with a real code, as 0xFF is no
        // lead byte.
        if (!bytes || bytes->empty() || bytes->size() > 2) {
            code = kLackingCode;
        } else {
            code = static_cast<unsigned char>((*bytes)[0]);
            if (bytes->size() == 2) {
                code =
                    static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>((*bytes)[1]));
            }
        }
    }
    if (code == kLackingCode) {
        return std::nullopt;
    }
    return code;
}

// The result is empty only for code page 932, and only when lacking() would name at least one
// character for the same text.
std::optional<std::string> MemoTextCodec::encode(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8 && isStrictUtf8(text)) {
        return std::string(text);
    }
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs of ASCII at a time: they are the same bytes in both encodings.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            const std::size_t end = asciiEnd(text, pos);
            bytes.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const std::size_t start = pos;
        const char32_t c = nextMemoCharacter(text, pos);
        if (isByteMark(c)) {
            bytes += static_cast<char>(c - kByteMark);
        } else if (isCodeMark(c)) {
            if (encoding == TextEncoding::Utf8) {
                // A UTF-8 file gets the ordinary character, so the particular code is not carried
                // into it.
                bytes += markedCharacter(c);
            } else {
                bytes += static_cast<char>((c >> 8) & 0xFF);
                bytes += static_cast<char>(c & 0xFF);
            }
        } else if (encoding == TextEncoding::Utf8) {
            bytes.append(text.substr(start, pos - start));
        } else if (std::optional<std::uint16_t> code = cp932Code(c)) {
            // A code above 0xFF is a pair, lead byte first: U+3042 has the code 0x82A0 and is
            // written as 82 A0.
            if (*code > 0xFF) {
                bytes += static_cast<char>(*code >> 8);
            }
            bytes += static_cast<char>(*code & 0xFF);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::u32string MemoTextCodec::lacking(std::string_view text, TextEncoding encoding) {
    std::u32string lacking;
    if (encoding == TextEncoding::Utf8) {
        return lacking;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextMemoCharacter(text, pos);
        // Marks are skipped, since encode() can write them in either encoding although cp932Code()
        // has no code for them.
        if (c <= 0x10FFFF && !cp932Code(c) && lacking.find(c) == std::u32string::npos) {
            lacking += c;
        }
    }
    return lacking;
}

std::string MemoTextCodec::shown(std::string_view text) {
    if (isStrictUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = nextMemoCharacter(text, pos);
        if (isByteMark(c)) {
            appendUtf8(out, kReplacement);
        } else if (isCodeMark(c)) {
            out += markedCharacter(c);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

namespace {

// The text as the edit box shows it, character by character.
template <typename ShowMark>
std::vector<EditUnit> editUnits(std::string_view text, ShowMark&& showMark) {
    std::vector<EditUnit> units;
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        char32_t c = nextMemoCharacter(text, pos);
        if (c == U'\r') {
            if (pos < text.size() && text[pos] == '\n') {
                ++pos;
            }
            c = U'\n';
        } else if (isByteMark(c) || isCodeMark(c)) {
            c = showMark(c);
        }
        // The length covers the bytes in the text, not what is shown: CR LF is one unit of length
        // 2, a lone CR one of length 1.
        units.push_back({c, start, pos - start});
    }
    return units;
}

}  // namespace

std::u32string MemoTextCodec::editable(std::string_view text) {
    std::u32string shown;
    for (const EditUnit& unit : editUnits(text, [this](char32_t mark) { return showMark(mark); })) {
        shown += unit.shown;
    }
    return shown;
}

std::string MemoTextCodec::edited(std::string_view original, std::u32string_view typed) {
    const std::vector<EditUnit> units =
        editUnits(original, [this](char32_t mark) { return showMark(mark); });
    const std::size_t most = std::min(units.size(), typed.size());
    std::size_t head = 0;
    // Finds the longest common start, then the longest common end; only what lies between counts
    // as typed. For "a", CR LF, "b" and a box holding "a", LF, "x", "b", the head is 2 and the
    // tail 1, so just "x" is new.
    while (head < most && sameInBox(units[head].shown, typed[head])) {
        ++head;
    }
    std::size_t tail = 0;
    // The tail may not reach into the head. With "aa" edited to "aaa" the head takes both units,
    // and a tail counted again would make the length of the typed part wrap below zero.
    while (tail < most - head &&
           sameInBox(units[units.size() - 1 - tail].shown, typed[typed.size() - 1 - tail])) {
        ++tail;
    }
    // Unit indexes become byte offsets here. A head that covers every unit, or an empty tail,
    // means the end of the original.
    const std::size_t keptHead = head < units.size() ? units[head].start : original.size();
    const std::size_t keptTail = tail > 0 ? units[units.size() - tail].start : original.size();
    std::string text(original.substr(0, keptHead));
    for (char32_t c : typed.substr(head, typed.size() - head - tail)) {
        if (isLineBreak(c)) {
            text += "\r\n";
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            appendUtf8(text, kReplacement);  // half a pair, which is no character
        } else {
            appendUtf8(text, c);
        }
    }
    text.append(original.substr(keptTail));
    return text;
}

char32_t MemoTextCodec::showMark(char32_t mark) {
    if (isByteMark(mark)) {
        return kReplacement;
    }
    const std::string character = markedCharacter(mark);
    std::size_t pos = 0;
    // The box must get exactly one character for a mark, or the units would no longer line up with
    // its text.
    return character.empty() ? kReplacement : nextUtf8(character, pos);
}

std::size_t MemoTextCodec::editLength(std::u32string_view typed, TextEncoding encoding) {
    std::size_t length = 0;
    for (char32_t c : typed) {
        if (isLineBreak(c)) {
            length += 2;
        } else if (encoding == TextEncoding::Utf8) {
            length += 1;
        } else {
            const std::optional<std::uint16_t> code = cp932Code(c);
            // A character the code page lacks counts 1 here, so this gives a length even where
            // encode() would give nothing.
            length += code && *code > 0xFF ? 2 : 1;
        }
    }
    return length;
}

}  // namespace tacklet
