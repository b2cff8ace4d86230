/*
 * Converts between CP932 and UTF-8 through iconv, with small helpers that cut CP932 text and read
 * or write single UTF-8 characters. Each Cp932 object holds one descriptor per direction, opened
 * in the constructor and closed in the destructor. Every conversion goes through convert(), and
 * its callers differ in what they do when it stops early.
 */
#include "core/platform/code_page.h"

#include <iconv.h>
#include <cerrno>
#include <stdexcept>

namespace tacklet {

namespace {

iconv_t openConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    return cd;
}

// Runs one iconv conversion of all of `in`; returns false at the first byte it cannot take,
// with `in` and the output advanced past everything converted so far.
bool convert(iconv_t cd, std::string_view& in, std::string& out) {
    // Puts the descriptor back in its initial state, since it is reused and an earlier call may
    // have stopped halfway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (!in.empty()) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the error check, so what was converted ahead of a bad byte is kept.
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        in.remove_prefix(in.size() - srcLeft);
        // E2BIG only means the buffer filled up; the loop goes round again with the rest.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::size_t cp932PrefixLength(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) {
        return bytes.size();
    }
    std::size_t i = 0;
    // Has to step from the start: a trail byte can have the value of a lead byte, so looking at
    // the bytes around the limit alone can't tell where a character begins. For 82 A0 82 A2 and
    // limit 3, the second character would end at 4, so the result is 2.
    while (i < limit) {
        std::size_t step = isCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    // Keeps a CR LF pair together: "a\r\nb" cut at 2 gives 1.
    if (i > 0 && i < bytes.size() && bytes[i - 1] == '\r' && bytes[i] == '\n') {
        --i;
    }
    return i;
}

// U+3042, for example, becomes E3 81 82.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `pos` must be inside `s`. A malformed or cut-off sequence gives U+FFFD and moves on by one byte
// only, so reading always advances and can pick up again at the next byte.
char32_t nextUtf8(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    std::size_t length = b < 0x80           ? 1
                         : (b >> 5) == 0x6  ? 2
                         : (b >> 4) == 0xE  ? 3
                         : (b >> 3) == 0x1E ? 4
                                            : 0;
    if (length == 0 || pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The shift drops the length bits of the first byte: for three bytes the mask is 0x0F.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return c;
}

Cp932::Cp932()
    : toUtf8_(openConverter("UTF-8", "CP932")), fromUtf8_(openConverter("CP932", "UTF-8")) {}

Cp932::~Cp932() {
    iconv_close(static_cast<iconv_t>(toUtf8_));
    iconv_close(static_cast<iconv_t>(fromUtf8_));
}

std::string Cp932::toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto cd = static_cast<iconv_t>(toUtf8_);
    while (!convert(cd, bytes, out)) {
        // One bad byte at a time: the byte after a bad lead byte may be a character itself.
        appendUtf8(out, 0xFFFD);
        // convert() left `bytes` starting at the byte it refused, so there is one to drop.
        bytes.remove_prefix(1);
    }
    return out;
}

std::optional<std::string> Cp932::toUtf8Whole(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    if (!convert(static_cast<iconv_t>(toUtf8_), bytes, out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> Cp932::fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    if (!convert(static_cast<iconv_t>(fromUtf8_), utf8, out)) {
        return std::nullopt;
    }
    return out;
}

// Nothing when CP932 has no form for the character; otherwise its byte count, 2 for U+3042.
std::optional<std::size_t> Cp932::encodedLength(char32_t c) {
    if (c < 0x80) {
        return 1;
    }
    std::string utf8;
    appendUtf8(utf8, c);
    std::string_view in = utf8;
    std::string out;
    if (!convert(static_cast<iconv_t>(fromUtf8_), in, out)) {
        return std::nullopt;
    }
    return out.size();
}

}  // namespace tacklet
