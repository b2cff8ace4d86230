// Any bytes as a data file: the reader never crashes, it reads exactly what the plain rules
// say (checked against a slow reading of them here), and what it reads survives a save and a
// second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/platform/code_page.h"
#include "core/store/data_file.h"

namespace {

using tacklet::MemoRecord;

// The rules, one byte at a time: Ctrl-Z ends the data, lines end at LF (a CR before it goes),
// five fields each ended by 0x01, marks in the text become CR LF, at most 383 bytes kept; lines
// after the Ctrl-Z with anything but blanks, CRs and Ctrl-Zs in them are counted.
tacklet::DataFileContents readByTheRules(std::string_view bytes) {
    tacklet::DataFileContents out;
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
        text.resize(tacklet::cp932PrefixLength(text, tacklet::kWindowTextMax));
        out.records.push_back(
            {tacklet::parseRecordNumber(fields[0]), tacklet::parseRecordNumber(fields[1]),
             tacklet::parseRecordNumber(fields[2]), tacklet::parseRecordNumber(fields[3]), text});
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tacklet::DataFileContents first = tacklet::parseDataFile(bytes);
    tacklet::DataFileContents expected = readByTheRules(bytes);
    if (first.records != expected.records || first.skippedLines != expected.skippedLines ||
        first.linesAfterEnd != expected.linesAfterEnd) {
        std::abort();
    }
    tacklet::DataFileContents second =
        tacklet::parseDataFile(tacklet::formatDataFile(first.records));
    if (second.skippedLines != 0 || second.linesAfterEnd != 0 || second.records != first.records) {
        std::abort();
    }
    for (const MemoRecord& r : first.records) {
        if (r.text.size() > tacklet::kWindowTextMax) {
            std::abort();
        }
    }
    return 0;
}
