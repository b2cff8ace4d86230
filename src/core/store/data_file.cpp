#include "core/store/data_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/platform/code_page.h"
#include "core/platform/memo_text_codec.h"
#include "core/store/number_field.h"
#include "core/store/text_scan.h"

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
        std::size_t runEnd = lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf;
        out.append(text.substr(0, runEnd));
        out += kLineBreakMark;
        text.remove_prefix(lf + 1);
    }
}

void appendNumber(std::string& out, std::int16_t value) {
    char digits[8];
    auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
    out.append(digits, result.ptr);
}

// A number field, its low 16 bits as a signed number; returns where the digits stop.
inline const char* parseNumber(const char* p, const char* end, std::int16_t& value) {
    std::uint32_t sum = 0;
    p = readNumberField(p, end, sum);
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFFu));
    return p;
}

// Whether what follows the fifth field holds anything but blanks: bytes the rules ignore.
bool holdsSomething(const char* p, const char* end) {
    for (; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r') {
            return true;
        }
    }
    return false;
}

// One line, without its line end, as the rules read it: five fields each ended by a field end.
// `leftOver`: something follows the fifth field.
bool parseLine(std::string_view line, std::size_t lineStart, StoredRecord& record, bool& leftOver) {
    const char* begin = line.data();
    const char* p = begin;
    const char* const end = p + line.size();
    for (std::int16_t* number : {&record.left, &record.top, &record.width, &record.height}) {
        const char* stop = parseNumber(p, end, *number);
        // Usually the field ends where its number does; anything else runs to the field end.
        if (stop == end || *stop != kFieldEnd) {
            stop = static_cast<const char*>(
                std::memchr(stop, kFieldEnd, static_cast<std::size_t>(end - stop)));
            if (stop == nullptr) {
                return false;
            }
        }
        p = stop + 1;
    }
    auto* stop =
        static_cast<const char*>(std::memchr(p, kFieldEnd, static_cast<std::size_t>(end - p)));
    if (stop == nullptr) {
        return false;
    }
    record.textStart = lineStart + static_cast<std::size_t>(p - begin);
    record.textLength = static_cast<std::size_t>(stop - p);
    leftOver = holdsSomething(stop + 1, end);
    return true;
}

// A record read straight from the data, as the program writes it: numbers each ended by a
// field end, the text, the line end. Returns where reading goes on (the next line, or a Ctrl-Z
// that ends the data), or nothing to read the line the long way. `leftOver`: something
// follows the fifth field.
const char* parseRecordAt(const char* data, const char* p, const char* end, StoredRecord& record,
                          bool& leftOver) {
    // Spelled out, so that each number is read inline.
    const auto field = [&](std::int16_t& number) {
        const char* stop = parseNumber(p, end, number);
        if (stop == end || *stop != kFieldEnd) {
            return false;
        }
        p = stop + 1;
        return true;
    };
    if (!field(record.left) || !field(record.top) || !field(record.width) ||
        !field(record.height)) {
        return nullptr;
    }
    const char* stop = textStop(p, end);
    if (stop == end || *stop != kFieldEnd) {
        return nullptr;
    }
    record.textStart = static_cast<std::size_t>(p - data);
    record.textLength = static_cast<std::size_t>(stop - p);
    const char* after = stop + 1;
    if (after < end && *after == '\n') {
        return after + 1;
    }
    if (end - after >= 2 && after[0] == '\r' && after[1] == '\n') {
        return after + 2;
    }
    // Whatever follows the fifth field is ignored, to the end of the line; a Ctrl-Z there
    // still ends the data.
    auto* lf =
        static_cast<const char*>(std::memchr(after, '\n', static_cast<std::size_t>(end - after)));
    const char* lineEnd = lf != nullptr ? lf : end;
    if (auto* z = static_cast<const char*>(
            std::memchr(after, kEndOfData, static_cast<std::size_t>(lineEnd - after)))) {
        leftOver = holdsSomething(after, z);
        return z;  // where the data ends
    }
    leftOver = holdsSomething(after, lineEnd);
    return lf != nullptr ? lf + 1 : end;
}

// Whether a code page 932 record's text, its marks made CR LF again, is longer than a window
// text holds: then only its start is read.
bool cutShort(std::string_view bytes, const StoredRecord& record) {
    if (record.textLength <= kWindowTextMax / 2) {
        return false;
    }
    const std::string_view stored = bytes.substr(record.textStart, record.textLength);
    const auto marks =
        static_cast<std::size_t>(std::count(stored.begin(), stored.end(), kLineBreakMark));
    return stored.size() + marks > kWindowTextMax;
}

// Lines holding anything but blanks and further Ctrl-Zs.
int countLinesWithContent(std::string_view rest) {
    int lines = 0;
    bool content = false;
    for (char c : rest) {
        if (c == '\n') {
            lines += content ? 1 : 0;
            content = false;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != kEndOfData) {
            content = true;
        }
    }
    return lines + (content ? 1 : 0);
}

}  // namespace

TextEncoding encodingOf(std::string_view bytes) {
    return bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark ? TextEncoding::Utf8
                                                          : TextEncoding::Cp932;
}

bool appendRecord(std::string& out, const MemoRecord& record, TextEncoding encoding,
                  MemoTextCodec& codec) {
    // The colour code is a byte of its own, whatever follows it.
    std::string_view windowText = record.text;
    std::string text(windowText.substr(0, 1));
    if (windowText.size() > 1) {
        std::optional<std::string> bytes = codec.encode(windowText.substr(1), encoding);
        if (!bytes) {
            return false;
        }
        text += *bytes;
    }
    if (encoding == TextEncoding::Cp932) {
        text.resize(cp932PrefixLength(text, kWindowTextMax));
    }
    appendNumber(out, record.left);
    out += kFieldEnd;
    appendNumber(out, record.top);
    out += kFieldEnd;
    appendNumber(out, record.width);
    out += kFieldEnd;
    appendNumber(out, record.height);
    out += kFieldEnd;
    appendStoredText(out, text);
    out += kFieldEnd;
    out += kCrLf;
    return true;
}

std::string formatRecord(const MemoRecord& record, TextEncoding encoding) {
    MemoTextCodec codec;
    std::string out;
    appendRecord(out, record, encoding, codec);
    return out;
}

std::string formatDataFile(std::span<const MemoRecord> records, TextEncoding encoding) {
    MemoTextCodec codec;
    std::string out;
    std::size_t size = kUtf8Mark.size();
    for (const auto& record : records) {
        size += record.text.size() + 32;
    }
    out.reserve(size);
    if (encoding == TextEncoding::Utf8) {
        out += kUtf8Mark;
    }
    for (const auto& record : records) {
        if (!appendRecord(out, record, encoding, codec)) {
            return formatDataFile(records, TextEncoding::Utf8);
        }
    }
    return out;
}

std::string DataFileView::text(const StoredRecord& r) const {
    MemoTextCodec codec;
    return text(r, codec);
}

std::string DataFileView::text(const StoredRecord& r, MemoTextCodec& codec) const {
    // The marks become CR LF again; in code page 932 no more than a window text's worth counts.
    std::string_view stored = std::string_view(bytes).substr(r.textStart, r.textLength);
    if (encoding == TextEncoding::Cp932) {
        stored = stored.substr(0, kWindowTextMax + 1);
    }
    std::string text;
    text.reserve(stored.size() + 8);
    while (!stored.empty()) {
        std::size_t mark = stored.find(kLineBreakMark);
        text.append(stored.substr(0, mark));
        if (mark == std::string_view::npos) {
            break;
        }
        text += kCrLf;
        stored.remove_prefix(mark + 1);
    }
    if (encoding == TextEncoding::Cp932) {
        text.resize(cp932PrefixLength(text, kWindowTextMax));
    }
    if (text.size() <= 1) {
        return text;
    }
    return text.substr(0, 1) + codec.decode(std::string_view(text).substr(1), encoding);
}

std::vector<MemoRecord> DataFileView::memoRecords() const {
    MemoTextCodec codec;
    std::vector<MemoRecord> out;
    out.reserve(records.size());
    for (const StoredRecord& r : records) {
        out.push_back({r.left, r.top, r.width, r.height, text(r, codec)});
    }
    return out;
}

bool endsWhole(std::string_view bytes) {
    return bytes.empty() || bytes == kUtf8Mark || bytes.back() == '\n' ||
           bytes.find(kEndOfData) != std::string_view::npos;
}

DataFileView readDataFile(std::string bytes) {
    DataFileView view;
    view.bytes = std::move(bytes);
    view.encoding = encodingOf(view.bytes);
    // Room for records of a typical length; more only make the vector grow.
    view.records.reserve(view.bytes.size() / 128 + 1);
    const char* const data = view.bytes.data();
    const char* p = data + (view.encoding == TextEncoding::Utf8 ? kUtf8Mark.size() : 0);
    const char* const fileEnd = data + view.bytes.size();
    const char* end = fileEnd;
    const bool classic = view.encoding == TextEncoding::Cp932;
    while (p < end) {
        StoredRecord& record = view.records.emplace_back();
        bool leftOver = false;
        if (const char* next = parseRecordAt(data, p, end, record, leftOver)) {
            p = next;
            if (leftOver || (classic && cutShort(view.bytes, record))) {
                ++view.partlyReadLines;
            }
            continue;
        }
        // Not a plain record: the line as a whole, by the rules. A Ctrl-Z in it ends the data.
        auto* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        if (auto* z = static_cast<const char*>(
                std::memchr(p, kEndOfData, static_cast<std::size_t>(lineEnd - p)))) {
            lineEnd = z;
            lf = nullptr;
            end = z;
        }
        std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        const std::size_t lineStart = static_cast<std::size_t>(p - data);
        p = lf != nullptr ? lf + 1 : end;
        if (lf != nullptr && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        record = StoredRecord{};
        leftOver = false;
        if (!parseLine(line, lineStart, record, leftOver)) {
            view.records.pop_back();
            if (!line.empty()) {
                ++view.skippedLines;
            }
        } else if (leftOver || (classic && cutShort(view.bytes, record))) {
            ++view.partlyReadLines;
        }
    }
    // What a Ctrl-Z cut off is not read, but it is not nothing either.
    if (end < fileEnd) {
        view.linesAfterEnd = countLinesWithContent(
            std::string_view(end + 1, static_cast<std::size_t>(fileEnd - end - 1)));
    }
    return view;
}

DataFileContents parseDataFile(std::string_view bytes) {
    DataFileView view = readDataFile(std::string(bytes));
    return {view.memoRecords(), view.skippedLines, view.linesAfterEnd, view.partlyReadLines};
}

}  // namespace tacklet
