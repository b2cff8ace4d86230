/*
 * Converts memo records to the bytes of the data file and back. Writing goes through
 * appendRecord(), which ends each of the five fields with kFieldEnd and the line with CR LF;
 * reading goes through parseDataFile(), which splits the bytes into lines and has parseLine()
 * split the fields. Line breaks inside a text are stored as kLineBreakMark, so a line feed in the
 * file always ends a line. Both directions limit the text to kWindowTextMax, counted with its line
 * breaks as CR LF.
 */
#include "store/data_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/code_page.h"

namespace tacklet {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The memo text on disk: CR LF and a lone LF both become the line-break mark, so a line
// feed can never end a record early.
void appendStoredText(std::string& out, std::string_view text) {
    // Whole runs at a time between the line breaks.
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            out.append(text);
            return;
        }
        // Just the one CR before the line feed belongs to the break; other CRs stay in the text.
        // "a\r\nb\nc" is stored as a, mark, b, mark, c.
        std::size_t runEnd = lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf;
        out.append(text.substr(0, runEnd));
        out += kLineBreakMark;
        text.remove_prefix(lf + 1);
    }
}

// The longest value, -32768, takes 6 characters, so 8 are enough and the conversion cannot fail.
void appendNumber(std::string& out, std::int16_t value) {
    char digits[8];
    auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
    out.append(digits, result.ptr);
}

// Field 5 read back: the marks become CR LF again, and at most a window text's worth is kept.
std::string restoreText(std::string_view stored) {
    // Room for the worst case, at most a window text and the two bytes that decide its cut.
    std::string text(std::min(stored.size() * 2, kWindowTextMax + 2), '\0');
    char* out = text.data();
    char* const end = out + text.size();
    while (!stored.empty() && out < end) {
        const void* found = std::memchr(stored.data(), kLineBreakMark, stored.size());
        std::size_t run =
            found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - stored.data())
                : stored.size();
        std::size_t room = static_cast<std::size_t>(end - out);
        std::memcpy(out, stored.data(), std::min(run, room));
        out += std::min(run, room);
        // Stops after the last run, when the buffer is full, or when fewer than two bytes are
        // left, so a CR is not written without its LF.
        if (found == nullptr || run >= room || end - out < 2) {
            break;
        }
        *out++ = '\r';
        *out++ = '\n';
        stored.remove_prefix(run + 1);
    }
    // Drops the unused zero bytes: a, b, mark, c reserves 8 bytes and fills 5.
    text.resize(static_cast<std::size_t>(out - text.data()));
    text.resize(cp932PrefixLength(text, kWindowTextMax));
    return text;
}

// The record is written to only after five field ends have been found, so a false result leaves it
// untouched. The fifth field needs its end mark too; whatever follows that mark is ignored.
bool parseLine(std::string_view line, MemoRecord& record) {
    std::string_view fields[5];
    for (auto& field : fields) {
        auto end = line.find(kFieldEnd);
        if (end == std::string_view::npos) {
            return false;
        }
        field = line.substr(0, end);
        line.remove_prefix(end + 1);
    }
    record.left = parseRecordNumber(fields[0]);
    record.top = parseRecordNumber(fields[1]);
    record.width = parseRecordNumber(fields[2]);
    record.height = parseRecordNumber(fields[3]);
    record.text = restoreText(fields[4]);
    return true;
}

}  // namespace

std::string replaceText(std::string_view text, std::string_view pattern,
                        std::string_view replacement) {
    // An empty pattern would match at every position without moving forward, and the loop would
    // not end.
    if (pattern.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto hit = text.find(pattern, pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        // Continues behind the match, and the replacement is not searched again: "aaa" with "aa"
        // replaced by "b" gives "ba".
        pos = hit + pattern.size();
    }
    return out;
}

std::int16_t parseRecordNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    // Unsigned, so that too many digits wrap around instead of overflowing a signed number.
    std::uint32_t sum = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        sum = sum * 10u + static_cast<std::uint32_t>(field[i] - '0');
    }
    if (negative) {
        sum = 0u - sum;
    }
    // "40000" comes out as -25536 (40000 - 65536). For "-5" the sum is 4294967291, whose low 16
    // bits are 65531, which is -5 again.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFFu));
}

// Appends to what `out` already holds, so a whole file can be built in one string.
void appendRecord(std::string& out, const MemoRecord& record) {
    appendNumber(out, record.left);
    out += kFieldEnd;
    appendNumber(out, record.top);
    out += kFieldEnd;
    appendNumber(out, record.width);
    out += kFieldEnd;
    appendNumber(out, record.height);
    out += kFieldEnd;
    std::string_view text = record.text;
    // The cut comes before the line breaks shrink to one byte, so the limit applies to the text as
    // it is in memory.
    appendStoredText(out, text.substr(0, cp932PrefixLength(text, kWindowTextMax)));
    out += kFieldEnd;
    out += kCrLf;
}

std::string formatRecord(const MemoRecord& record) {
    std::string out;
    appendRecord(out, record);
    return out;
}

std::string formatDataFile(std::span<const MemoRecord> records) {
    std::string out;
    std::size_t size = 0;
    for (const auto& record : records) {
        // 32 covers the rest of a line: four numbers of up to 6 characters, five field ends and CR
        // LF make 31. The stored text is no longer than the one in memory.
        size += record.text.size() + 32;
    }
    out.reserve(size);
    for (const auto& record : records) {
        appendRecord(out, record);
    }
    return out;
}

DataFileContents parseDataFile(std::string_view bytes) {
    DataFileContents contents;
    // Done before the lines are split, so bytes after the mark are not counted as skipped lines
    // either.
    if (auto end = bytes.find(kEndOfData); end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    // Room for records of a typical length; more only make the vector grow.
    contents.records.reserve(bytes.size() / 128 + 1);
    while (!bytes.empty()) {
        auto lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        // A CR is dropped only in front of a line feed. A last line without a line feed is still
        // read, and keeps its CR.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        MemoRecord record;
        if (parseLine(line, record)) {
            contents.records.push_back(std::move(record));
        } else if (!line.empty()) {
            // Empty lines are passed over without being counted.
            ++contents.skippedLines;
        }
    }
    return contents;
}

}  // namespace tacklet
