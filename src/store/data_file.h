// The memo data file: one line per memo, fields ended by 0x01, line breaks in the text as 0x03.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/memo_record.h"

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

struct DataFileContents {
    std::vector<MemoRecord> records;
    // Lines that held something but not the five fields of a record.
    int skippedLines = 0;
};

// Reads the file's bytes with the text-mode rules: CR LF is a line end, a lone CR stays, and a
// Ctrl-Z ends the data.
DataFileContents parseDataFile(std::string_view bytes);

}  // namespace tacklet
