// The memo data file: one line per memo, fields ended by 0x01, line breaks in the text as 0x03.
// A file that starts with the UTF-8 byte order mark holds the same records in UTF-8; any other
// is in code page 932, and its window texts count at most 383 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/memo_text_codec.h"
#include "core/store/memo_record.h"

namespace tacklet {

inline constexpr char kFieldEnd = '\x01';
inline constexpr char kLineBreakMark = '\x03';
inline constexpr char kEndOfData = '\x1A';

// The encoding a file's bytes say they are in.
TextEncoding encodingOf(std::string_view bytes);

// One record as it appears on disk in `encoding`, CR LF included, without the mark that starts
// a UTF-8 file. Empty when the encoding lacks a character of its text.
std::string formatRecord(const MemoRecord& record, TextEncoding encoding = TextEncoding::Cp932);
// Appends nothing and returns false when the encoding lacks a character of the text.
bool appendRecord(std::string& out, const MemoRecord& record, TextEncoding encoding,
                  MemoTextCodec& codec);

// The whole file in `encoding`. A text with a character that code page 932 lacks makes it a
// UTF-8 file instead (its mark says so): no character is ever left out.
std::string formatDataFile(std::span<const MemoRecord> records,
                           TextEncoding encoding = TextEncoding::Cp932);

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
    TextEncoding encoding = TextEncoding::Cp932;
    std::vector<StoredRecord> records;
    // Lines that held something but not the five fields of a record.
    int skippedLines = 0;
    // Lines that hold something after the Ctrl-Z that ended the data.
    int linesAfterEnd = 0;
    // Records read only in part: a text longer than a code page 932 window text holds, or
    // something after the fifth field (another record behind a lone CR, say).
    int partlyReadLines = 0;

    // Every line with something in it that did not give a memo whole.
    int unreadLines() const { return skippedLines + linesAfterEnd + partlyReadLines; }
    // A record's window text, its colour code byte first and then a memo text: line breaks as
    // CR LF; in code page 932 at most a window text's worth.
    std::string text(const StoredRecord& record) const;
    std::string text(const StoredRecord& record, MemoTextCodec& codec) const;
    std::vector<MemoRecord> memoRecords() const;
};

// Whether the bytes end where a line ends (or the data ends at a Ctrl-Z, or they are only the
// mark of a UTF-8 file): a file written in place that does not may still be growing.
bool endsWhole(std::string_view bytes);

// Reads the file's bytes with the text-mode rules: CR LF is a line end, a lone CR stays, and a
// Ctrl-Z ends the data. The same rules hold after the mark of a UTF-8 file.
DataFileView readDataFile(std::string bytes);

struct DataFileContents {
    std::vector<MemoRecord> records;
    int skippedLines = 0;
    int linesAfterEnd = 0;
    int partlyReadLines = 0;
};

// The same, each record with a text of its own.
DataFileContents parseDataFile(std::string_view bytes);

}  // namespace tacklet
