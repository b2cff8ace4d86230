// The memo data file: one line per memo, fields ended by 0x01, line breaks in the text as 0x03.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/memo_record.h"

namespace tacklet {

inline constexpr char kFieldEnd = '\x01';
inline constexpr char kLineBreakMark = '\x03';
inline constexpr char kEndOfData = '\x1A';

// Every occurrence of `pattern`, scanning left to right without overlaps, becomes `replacement`.
std::string replaceText(std::string_view text, std::string_view pattern,
                        std::string_view replacement);

// A number field: blanks and tabs, one optional sign, digits up to the first non-digit, summed
// in 32 bits with wrap-around; the low 16 bits as a signed number. No digits give 0.
std::int16_t parseRecordNumber(std::string_view field);

// One record as it appears on disk, CR LF included.
std::string formatRecord(const MemoRecord& record);
void appendRecord(std::string& out, const MemoRecord& record);

std::string formatDataFile(std::span<const MemoRecord> records);

// A record as read. Its text stays in the file's bytes, in the form stored there, until it is
// asked for: reading needs no copy and no allocation per record.
struct StoredRecord {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::size_t textStart = 0;
    std::size_t textLength = 0;
};

struct DataFileView {
    std::string bytes;  // the file as read
    std::vector<StoredRecord> records;
    // Lines that held something but not the five fields of a record.
    int skippedLines = 0;
    // Lines that hold something after the Ctrl-Z that ended the data.
    int linesAfterEnd = 0;

    // Every line with something in it that gave no memo.
    int unreadLines() const { return skippedLines + linesAfterEnd; }
    // A record's window text: line breaks as CR LF, at most a window text's worth.
    std::string text(const StoredRecord& record) const;
    std::vector<MemoRecord> memoRecords() const;
};

// Whether the bytes end where a line ends (or the data ends at a Ctrl-Z): a file written in
// place that does not may still be growing.
bool endsWhole(std::string_view bytes);

// Reads the file's bytes with the text-mode rules: CR LF is a line end, a lone CR stays, and a
// Ctrl-Z ends the data.
DataFileView readDataFile(std::string bytes);

struct DataFileContents {
    std::vector<MemoRecord> records;
    int skippedLines = 0;
    int linesAfterEnd = 0;
};

// The same, each record with a text of its own.
DataFileContents parseDataFile(std::string_view bytes);

}  // namespace tacklet
