// Any bytes as a data file, in code page 932 and, after the mark, in UTF-8: the reader never
// crashes, it reads exactly what the plain rules say (checked against a slow reading of them
// here), every memo text gives back the very bytes it was read from and shows as plain UTF-8,
// and what it reads survives a save and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/code_page.h"
#include "core/platform/memo_text_codec.h"
#include "core/store/data_file.h"

namespace {

using tacklet::MemoRecord;

// A number field by the rules: blanks and tabs, one sign, decimal digits summed in 32 bits with
// wrap-around, the low 16 bits as a signed number.
std::int16_t numberOf(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i++] == '-';
    }
    std::uint32_t sum = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        sum = sum * 10u + static_cast<std::uint32_t>(field[i] - '0');
    }
    if (negative) {
        sum = 0u - sum;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFFu));
}

// The rules, one byte at a time: after the UTF-8 mark, if any, Ctrl-Z ends the data, lines end
// at LF (a CR before it goes), five fields each ended by 0x01, marks in the text become CR LF,
// in code page 932 at most 383 bytes kept; lines after the Ctrl-Z with anything but blanks, CRs
// and Ctrl-Zs in them are counted. The texts as the file's bytes.
tacklet::DataFileContents readByTheRules(std::string_view bytes) {
    tacklet::DataFileContents out;
    const bool utf8 = bytes.substr(0, tacklet::kUtf8Mark.size()) == tacklet::kUtf8Mark;
    if (utf8) {
        bytes.remove_prefix(tacklet::kUtf8Mark.size());
    }
    if (std::size_t z = bytes.find('\x1a'); z != std::string_view::npos) {
        std::string_view rest = bytes.substr(z + 1);
        while (!rest.empty()) {
            std::size_t lf = rest.find('\n');
            std::string_view line = rest.substr(0, lf);
            rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
            out.linesAfterEnd += line.find_first_not_of(" \t\r\x1a") != std::string_view::npos;
        }
        bytes = bytes.substr(0, z);
    }
    while (!bytes.empty()) {
        std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string_view fields[5];
        bool complete = true;
        for (auto& field : fields) {
            std::size_t sep = line.find('\x01');
            if (sep == std::string_view::npos) {
                complete = false;
                break;
            }
            field = line.substr(0, sep);
            line.remove_prefix(sep + 1);
        }
        if (!complete) {
            out.skippedLines += fields[0].data() != nullptr || !line.empty() ? 1 : 0;
            continue;
        }
        std::string text;
        for (char c : fields[4]) {
            text += c == '\x03' ? std::string("\r\n") : std::string(1, c);
        }
        if (!utf8) {
            text.resize(tacklet::cp932PrefixLength(text, tacklet::kWindowTextMax));
        }
        out.records.push_back({numberOf(fields[0]), numberOf(fields[1]), numberOf(fields[2]),
                               numberOf(fields[3]), text});
    }
    return out;
}

// A window text as its file's bytes.
std::string fileBytes(const std::string& windowText, tacklet::TextEncoding encoding,
                      tacklet::MemoTextCodec& codec) {
    if (windowText.size() <= 1) {
        return windowText;
    }
    std::optional<std::string> text = codec.encode(windowText.substr(1), encoding);
    if (!text) {
        std::abort();  // a text read from a file always goes back into it
    }
    return windowText.substr(0, 1) + *text;
}

void check(std::string_view bytes) {
    tacklet::MemoTextCodec codec;
    const tacklet::TextEncoding encoding = tacklet::encodingOf(bytes);
    tacklet::DataFileContents first = tacklet::parseDataFile(bytes);
    tacklet::DataFileContents expected = readByTheRules(bytes);
    if (first.records.size() != expected.records.size() ||
        first.skippedLines != expected.skippedLines ||
        first.linesAfterEnd != expected.linesAfterEnd) {
        std::abort();
    }
    for (std::size_t i = 0; i < first.records.size(); ++i) {
        MemoRecord read = first.records[i];
        const std::string& text = read.text;
        if (!tacklet::isStrictUtf8(
                codec.shown(std::string_view(text).substr(text.empty() ? 0 : 1)))) {
            std::abort();
        }
        read.text = fileBytes(text, encoding, codec);
        if (read != expected.records[i]) {
            std::abort();
        }
        if (encoding == tacklet::TextEncoding::Cp932 &&
            read.text.size() > tacklet::kWindowTextMax) {
            std::abort();
        }
    }
    tacklet::DataFileContents second =
        tacklet::parseDataFile(tacklet::formatDataFile(first.records, encoding));
    if (second.skippedLines != 0 || second.linesAfterEnd != 0 || second.records != first.records) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // The same bytes as a UTF-8 file.
    if (tacklet::encodingOf(bytes) != tacklet::TextEncoding::Utf8) {
        check(std::string(tacklet::kUtf8Mark) + std::string(bytes));
    }
    return 0;
}
