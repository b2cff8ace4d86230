/*
 * The tests turn memo records into the bytes of a data file and back, wholly in memory. Written
 * bytes are compared with literals, then parsed and compared with the records that went in; later
 * tests give the parser hand-built bytes, to pin how it reads numbers, line ends, Ctrl-Z and texts
 * that are too long. A field ends with 0x01, a line break inside a text is stored as 0x03, and a
 * record ends with CR LF. Bytes that start with the UTF-8 mark are read as UTF-8, others as code
 * page 932, and only the latter limit a text to 383 bytes.
 */
#include <gtest/gtest.h>

#include "core/store/data_file.h"

namespace tacklet {
namespace {

using namespace std::string_literals;

// A byte that begins no character, as a memo text holds it.
std::string byteMark(unsigned char b) {
    std::string mark;
    // The byte travels as one code point, kByteMark plus its value, so a text can hold a stray
    // 0xff among ordinary characters and the writer can give back that same byte.
    appendUtf8(mark, kByteMark + b);
    return mark;
}

// A character that code page 932 has twice, under its second code.
std::string codeMark(char32_t code) {
    std::string mark;
    // Both bytes of the code sit in one number: 0x8790 comes out on disk as 87 90. The plain
    // character could not tell which of its two codes the file had, so the bytes would not survive
    // a round trip.
    appendUtf8(mark, kCodeMark + code);
    return mark;
}

TEST(DataFileFormat, ExampleRecordByteForByte) {
    MemoRecord memo{100, 80, 120, 40, "1abc\r\nde"};
    // The literals are split after an escape because a hex escape takes in all hex digits that
    // follow: "\x01" directly before "80" would be read as one number, and "\x03" would swallow
    // the "de". The fifth field ends with 0x01 too, before the CR LF.
    EXPECT_EQ(formatRecord(memo),
              "100\x01"
              "80\x01"
              "120\x01"
              "40\x01"
              "1abc\x03"
              "de\x01\r\n"s);
}

struct RoundTripCase {
    // Becomes part of the test's name in the suite below, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Must be in the form the reader gives back, with CR LF for a line break, since the test wants
    // the parsed record to equal it.
    MemoRecord memo;
    std::string onDisk;  // the record; a UTF-8 file starts with its mark before it
    TextEncoding encoding = TextEncoding::Cp932;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// RoundTripCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(DataFileRoundTrip, WritesExactBytesAndReadsThemBack) {
    const auto& c = GetParam();
    // The mark belongs to the file, not to a record: formatRecord must return the record alone,
    // while formatDataFile puts the mark in front once.
    const std::string file =
        (c.encoding == TextEncoding::Utf8 ? std::string(kUtf8Mark) : std::string()) + c.onDisk;
    EXPECT_EQ(formatRecord(c.memo, c.encoding), c.onDisk);
    EXPECT_EQ(formatDataFile(std::vector<MemoRecord>{c.memo}, c.encoding), file);
    // The parser is not told the encoding. It has to find it from the mark, which is why it gets
    // the file and not just the record.
    DataFileContents read = parseDataFile(file);
    // Stops the test here when the count is wrong, because the next line reads the first record.
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0], c.memo);
    EXPECT_EQ(read.skippedLines, 0);
    // Written again in the encoding found in the bytes, not the one named by the case, so a wrong
    // detection fails here as well.
    EXPECT_EQ(formatDataFile(read.records, encodingOf(file)), file);
}

// The rows with invalid bytes include ones that could start a character. In code page 932, 0x81 is
// a first byte, but the 0x01 after it completes no pair; in UTF-8, 0xe6 opens a three-byte
// character, but "b" cannot continue it. Such a byte must be kept by itself and must not swallow
// the separator or letter behind it.
INSTANTIATE_TEST_SUITE_P(
    Records, DataFileRoundTrip,
    testing::Values(RoundTripCase{"NegativePosition",
                                  {-35, -1, 90, 30, "2x"},
                                  "-35\x01-1\x01"
                                  "90\x01"
                                  "30\x01"
                                  "2x\x01\r\n"s},
                    RoundTripCase{"EmptyText",
                                  {0, 0, 32, 20, "1"},
                                  "0\x01"
                                  "0\x01"
                                  "32\x01"
                                  "20\x01"
                                  "1\x01\r\n"s},
                    RoundTripCase{"NoColourCode",
                                  {5, 6, 32, 20, ""},
                                  "5\x01"
                                  "6\x01"
                                  "32\x01"
                                  "20\x01\x01\r\n"s},
                    RoundTripCase{"SeveralLineBreaks",
                                  {1, 2, 3, 4, "3a\r\n\r\nb\r\n"},
                                  "1\x01"
                                  "2\x01"
                                  "3\x01"
                                  "4\x01"
                                  "3a\x03\x03"
                                  "b\x03\x01\r\n"s},
                    RoundTripCase{"JapaneseText",
                                  // "日本語" and a half-width katakana, in CP932.
                                  {10, 20, 30, 40, "4日本語ｱ"},
                                  "10\x01"
                                  "20\x01"
                                  "30\x01"
                                  "40\x01"
                                  "4\x93\xfa\x96\x7b\x8c\xea\xb1\x01\r\n"s},
                    RoundTripCase{"InvalidCp932BytesUntouched",
                                  {1, 1, 1, 1,
                                   "1" + byteMark(0x80) + byteMark(0xa0) + byteMark(0xfd) +
                                       byteMark(0xff) + byteMark(0x81)},
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x80\xa0\xfd\xff\x81\x01\r\n"s},
                    RoundTripCase{"LoneCarriageReturnStays",
                                  {1, 1, 1, 1, "1a\rb"},
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1a\rb\x01\r\n"s},
                    RoundTripCase{"Extremes",
                                  {-32768, 32767, 0, -1, "1"},
                                  "-32768\x01"
                                  "32767\x01"
                                  "0\x01-1\x01"
                                  "1\x01\r\n"s},
                    RoundTripCase{"CharactersTheCodePageHasTwice",
                                  // "≒" and "纊" under their second codes.
                                  {1, 1, 1, 1, "1" + codeMark(0x8790) + codeMark(0xed40)},
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x87\x90\xed\x40\x01\r\n"s},
                    RoundTripCase{"Utf8AnyLanguage",
                                  {7, 8, 9, 10, "2Grüße café €5 naïve\r\n日本語 😀"},
                                  "7\x01"
                                  "8\x01"
                                  "9\x01"
                                  "10\x01"
                                  "2Grüße café €5 naïve\x03日本語 😀\x01\r\n"s,
                                  TextEncoding::Utf8},
                    RoundTripCase{"Utf8EmptyText",
                                  {0, 0, 32, 20, "1"},
                                  "0\x01"
                                  "0\x01"
                                  "32\x01"
                                  "20\x01"
                                  "1\x01\r\n"s,
                                  TextEncoding::Utf8},
                    RoundTripCase{"Utf8BytesThatAreNoUtf8Untouched",
                                  {1, 1, 1, 1, "3a" + byteMark(0xff) + byteMark(0xe6) + "b"},
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "3a\xff\xe6"
                                  "b\x01\r\n"s,
                                  TextEncoding::Utf8},
                    RoundTripCase{"Utf8LoneCarriageReturnStays",
                                  {1, 1, 1, 1, "1ä\rb"},
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1\x01"
                                  "1ä\rb\x01\r\n"s,
                                  TextEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

// This is not a row of the round trip table because the text changes: LF is stored as 0x03, and
// 0x03 is read as CR LF.
TEST(DataFileFormat, LoneLineFeedBecomesALineBreak) {
    // Written raw it would end the record early; as a line break it comes back whole.
    MemoRecord memo{1, 2, 3, 4, "1a\nb"};
    std::string onDisk = formatRecord(memo);
    EXPECT_EQ(onDisk,
              "1\x01"
              "2\x01"
              "3\x01"
              "4\x01"
              "1a\x03"
              "b\x01\r\n"s);
    auto read = parseDataFile(onDisk);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].text, "1a\r\nb");
}

TEST(DataFileFormat, RecordsKeepTheirOrder) {
    std::vector<MemoRecord> memos{{1, 1, 1, 1, "1a"}, {2, 2, 2, 2, "2b"}, {3, 3, 3, 3, "3c"}};
    auto read = parseDataFile(formatDataFile(memos));
    EXPECT_EQ(read.records, memos);
    // No bytes at all is a valid file without memos.
    EXPECT_TRUE(parseDataFile("").records.empty());
}

TEST(DataFileFormat, TextIsCutAtACharacterBoundary) {
    // 382 single bytes, then a two-byte character that would end at byte 384.
    std::string text = "1" + std::string(381, 'x') + "あ" + "tail";
    // In code page 932 the "あ" takes bytes 383 and 384 of the text. The limit is 383, so half of
    // it would fit; the whole character goes, with the tail, and 382 bytes are left.
    MemoRecord memo{0, 0, 1, 1, text};
    auto read = parseDataFile(formatRecord(memo));
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].text, "1" + std::string(381, 'x'));
}

TEST(DataFileFormat, AFileIsUtf8WhenCodePage932LacksACharacterOfIt) {
    // The first memo fits code page 932 and the second does not, because of its "ï". One such
    // character makes the whole file UTF-8, and the first memo has to come back unchanged from it.
    const std::vector<MemoRecord> memos{{1, 1, 1, 1, "1日本"}, {2, 2, 2, 2, "2naïve"}};
    const std::string bytes = formatDataFile(memos);
    EXPECT_EQ(encodingOf(bytes), TextEncoding::Utf8);
    EXPECT_EQ(bytes.substr(0, 3), kUtf8Mark);
    EXPECT_EQ(parseDataFile(bytes).records, memos);
    // Without an encoding argument the record is meant for code page 932. A text that cannot be
    // written there gives an empty string, not a record with a replaced character.
    EXPECT_EQ(formatRecord(memos[1]), "");
    // Only the mark is a UTF-8 file with no memos.
    EXPECT_EQ(formatDataFile({}, TextEncoding::Utf8), kUtf8Mark);
    EXPECT_TRUE(parseDataFile(kUtf8Mark).records.empty());
    EXPECT_EQ(readDataFile(std::string(kUtf8Mark)).encoding, TextEncoding::Utf8);
    // The mark alone has no line end, yet it counts as a file that was not broken off.
    EXPECT_TRUE(endsWhole(kUtf8Mark));
    // Part of the mark is no mark: the bytes are code page 932, and a field without digits.
    const DataFileView partial = readDataFile("\xEF\xBB" + formatRecord(memos[0]));
    EXPECT_EQ(partial.encoding, TextEncoding::Cp932);
    // The stray bytes EF BB become part of the first field, in front of its "1". A number has to
    // start at once after blanks and a sign, so left is 0 and the other fields are untouched.
    EXPECT_EQ(partial.memoRecords(), (std::vector<MemoRecord>{{0, 1, 1, 1, "1日本"}}));
}

// Blanks are spaces and tabs, not a vertical tab, and one sign may follow them; digits then count
// up to the first other character. Only the low 16 bits are kept: 32768 is 0x8000, which is
// -32768, and -32769 ends in 0x7fff, which is 32767. The twenty nines end in sixteen one bits,
// hence -1; stopping at the largest signed 64-bit number would give the same.
TEST(RecordNumber, ParsesLikeTheClassicReader) {
    struct Case {
        const char* field;
        std::int16_t value;
    } cases[] = {
        {"123", 123},
        {"-45", -45},
        {"+7", 7},
        {"  \t 12", 12},
        {"\t-3", -3},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-5", 0},
        {"\v5", 0},
        {"32767", 32767},
        {"32768", -32768},
        {"65536", 0},
        {"65537", 1},
        {"-32769", 32767},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        // As a record's first field: its low 16 bits, a signed number.
        const std::string line = std::string(c.field) +
                                 "\x01"
                                 "1\x01"
                                 "1\x01"
                                 "1\x01"
                                 "1t\x01\r\n";
        const DataFileView read = readDataFile(line);
        // A field that is empty or holds no digits does not spoil the record. It still counts,
        // with 0 for that number.
        ASSERT_EQ(read.memoRecords().size(), 1u) << c.field;
        EXPECT_EQ(read.memoRecords()[0].left, c.value) << c.field;
    }
}

TEST(DataFileReading, TextModeRules) {
    // A complete record up to its last 0x01 but without a line end, so that each case can choose
    // what follows it.
    std::string one =
        "1\x01"
        "2\x01"
        "3\x01"
        "4\x01"
        "1a\x01"s;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t records;
        int skipped;
        int afterEnd;    // lines with something in them after the Ctrl-Z
        int partly = 0;  // records with something after the fifth field, which is not read
    } cases[] = {
        {"MissingFinalLineBreak", one, 1, 0, 0},
        {"LoneLineFeedEnd", one + "\n" + one + "\n", 2, 0, 0},
        {"CtrlZEndsTheData", one + "\r\n" + one + "\r\n\x1a" + one + "\r\n", 2, 0, 1},
        {"CtrlZAfterTheFifthField", one + "\x1a\r\n" + one + "\r\n" + one, 1, 0, 2},
        {"CtrlZAtTheEndOnlyIsNotDamage", one + "\r\n\x1a\r\n \x1a\n", 1, 0, 0},
        {"CtrlZInsideARecord",
         one + "\r\n1\x01"
               "2\x1a\x01"
               "3\x01"
               "4\x01"
               "1a\x01\r\n",
         1, 1, 1},
        {"LineWithoutFiveFields",
         "1\x01"
         "2\x01"
         "3\x01"
         "4\x01"
         "1a\r\n" +
             one + "\r\n",
         1, 1, 0},
        {"BlankLinesAreNotDamage", "\r\n\r\n" + one + "\r\n\n", 1, 0, 0},
        {"JunkLine", "garbage\r\n" + one, 1, 1, 0},
        {"AfterTheFifthFieldNotRead", one + "rest\x01more\r\n", 1, 0, 0, 1},
        {"BlanksAfterTheFifthFieldAreNothing", one + " \t\r\r\n" + one, 2, 0, 0},
        // A record behind a lone CR is on the same line: not read, and not nothing.
        {"ARecordBehindALoneCr", one + "\r" + one + "\r\n" + one + "\r\n", 2, 0, 0, 1},
        {"TwoCrsBeforeARecord", one + "\r\r" + one + "\r\n", 1, 0, 0, 1},
        {"EveryRecordEndedByALoneCr", one + "\r" + one + "\r" + one + "\r", 1, 0, 0, 1},
        {"ALoneCrAtTheEnd", one + "\r\n" + one + "\r", 2, 0, 0},
        {"ARecordBehindALoneCrBeforeACtrlZ", one + "\r" + one + "\x1a", 1, 0, 0, 1},
    };
    // The same rules in a UTF-8 file.
    for (std::string_view mark : {std::string_view(), kUtf8Mark}) {
        for (const auto& c : cases) {
            // In "CtrlZInsideARecord" the second record breaks off at the Ctrl-Z and is skipped,
            // and the rest of its line counts as one line after the end. One damaged line thus
            // adds to two counters.
            auto read = parseDataFile(std::string(mark) + c.bytes);
            EXPECT_EQ(read.records.size(), c.records) << c.name << mark;
            EXPECT_EQ(read.skippedLines, c.skipped) << c.name << mark;
            EXPECT_EQ(read.linesAfterEnd, c.afterEnd) << c.name << mark;
            EXPECT_EQ(read.partlyReadLines, c.partly) << c.name << mark;
            // The three counters do not overlap, so their sum is the total: 1 + 1 + 0 = 2 for
            // "CtrlZInsideARecord".
            EXPECT_EQ(readDataFile(std::string(mark) + c.bytes).unreadLines(),
                      c.skipped + c.afterEnd + c.partly)
                << c.name << mark;
        }
    }
}

TEST(DataFileReading, OverLongLineReadWholeTextCut) {
    std::string text(2000, 'y');
    std::string line =
        "7\x01"
        "8\x01"
        "9\x01"
        "10\x01"
        "2"s +
        text + "\x01\r\n" +
        "1\x01"
        "1\x01"
        "1\x01"
        "1\x01"
        "1z\x01\r\n"s;
    auto read = parseDataFile(line);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].left, 7);
    EXPECT_EQ(read.records[0].height, 10);
    // The colour code counts towards the limit: 1 + 382 = 383 bytes. The parser still has to go on
    // to the real end of the line, or the remaining letters would be taken for another line.
    EXPECT_EQ(read.records[0].text, "2" + std::string(382, 'y'));
    EXPECT_EQ(read.records[1].text, "1z");
    // What is cut is not lost without a word.
    EXPECT_EQ(read.partlyReadLines, 1);
    // A UTF-8 file has no such limit.
    auto utf8 = parseDataFile(std::string(kUtf8Mark) + line);
    ASSERT_EQ(utf8.records.size(), 2u);
    EXPECT_EQ(utf8.records[0].text, "2" + text);
    EXPECT_EQ(utf8.partlyReadLines, 0);
}

TEST(DataFileReading, ATextLongerThanAClassicFileHoldsIsReadInPart) {
    const std::string numbers =
        "0\x01"
        "0\x01"
        "1\x01"
        "1\x01"s;
    // The limit applies to the text after each 0x03 has become CR LF. Ten letters and 200 breaks
    // are only 212 bytes on disk but 1 + 10 + 400 + 1 = 412 in memory, so the text is cut; 1 + 180
    // + 200 = 381 fits.
    struct Case {
        const char* name;
        std::string stored;  // field 5 as on disk
        bool partly;
    } cases[] = {
        {"a window text's worth", "1" + std::string(382, 'B'), false},
        {"one byte more", "1" + std::string(383, 'B'), true},
        {"400 letters", "1" + std::string(400, 'B'), true},
        {"line breaks that take it over",
         "1" + std::string(10, 'C') + std::string(200, '\x03') + "D", true},
        {"line breaks that fit", "1" + std::string(180, 'C') + std::string(100, '\x03'), false},
        {"a mebibyte", "1" + std::string(1 << 20, 'E'), true},
    };
    for (const Case& c : cases) {
        // The second record shows that a cut text, even one of a mebibyte, does not disturb the
        // record after it.
        const std::string bytes = numbers + c.stored + "\x01\r\n" + numbers + "2next\x01\r\n";
        const DataFileContents read = parseDataFile(bytes);
        ASSERT_EQ(read.records.size(), 2u) << c.name;
        EXPECT_EQ(read.partlyReadLines, c.partly ? 1 : 0) << c.name;
        EXPECT_EQ(parseDataFile(std::string(kUtf8Mark) + bytes).partlyReadLines, 0) << c.name;
    }
}

TEST(DataFileReading, ExpansionOfMarksIsCutWithoutSplittingALineBreak) {
    // 191 marks become 382 bytes; with the colour code the 383rd would be a lone CR.
    std::string stored = "1" + std::string(191, 'a') + std::string(200, '\x03');
    std::string line =
        "0\x01"
        "0\x01"
        "1\x01"
        "1\x01"s +
        stored + "\x01\r\n";
    auto read = parseDataFile(line);
    ASSERT_EQ(read.records.size(), 1u);
    const std::string& text = read.records[0].text;
    EXPECT_LE(text.size(), 383u);
    // The "1" and the letters take 192 bytes, which leaves 191 of the 383. That is 95 pairs and
    // one byte over, so the text should end at 382 bytes. An odd size would mean that half a pair
    // was kept.
    EXPECT_EQ(text.size() % 2, 0u);  // "1", 191 letters, then whole CR LF pairs
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// Texts are scanned many bytes at a time: a stop is found wherever it falls in a block, and a
// text that runs to the end of the bytes is read to its last byte.
TEST(DataFileReading, TextStopsAreFoundAtEveryOffset) {
    const std::string numbers =
        "1\x01"
        "2\x01"
        "3\x01"
        "4\x01";
    const std::string next = numbers + "1next\x01\r\n";
    // Lengths from 0 to 100 move the stop through 101 neighbouring positions, so it falls at the
    // start, middle and end of blocks of the usual sizes.
    for (std::size_t length = 0; length <= 100; ++length) {
        std::string text = "1" + std::string(length, 'x');
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes");
        auto whole = parseDataFile(numbers + text + "\x01\r\n" + next);
        ASSERT_EQ(whole.records.size(), 2u);
        EXPECT_EQ(whole.records[0].text, text);
        EXPECT_EQ(whole.records[1].text, "1next");
        // A line feed inside ends the line before its fifth field: the line is skipped.
        auto broken = parseDataFile(numbers + text + "\nrest\x01\r\n" + next);
        ASSERT_EQ(broken.records.size(), 1u);
        EXPECT_EQ(broken.records[0].text, "1next");
        // Two lines are skipped: the one whose fifth field has no 0x01, and "rest", which has only
        // one field.
        EXPECT_EQ(broken.skippedLines, 2);
        // A Ctrl-Z inside ends the data.
        auto ended = parseDataFile(numbers + text + "\x1a" + "\x01\r\n" + next);
        EXPECT_TRUE(ended.records.empty());
        // The 0x01 left on the line after the Ctrl-Z is something, so that remainder counts, and
        // the whole record behind it is the second line.
        EXPECT_EQ(ended.linesAfterEnd, 2);
        // Bytes that end inside the text hold no record.
        auto cut = parseDataFile(next + numbers + text);
        ASSERT_EQ(cut.records.size(), 1u);
        EXPECT_EQ(cut.skippedLines, 1);
    }
}

TEST(DataFileReading, NumbersWithBlanksAndSigns) {
    // Blanks and a plus sign are accepted in all four number fields, not just in the first.
    auto read = parseDataFile(
        " 10\x01\t+20\x01  -30\x01+40\x01"
        "1t\x01\r\n"s);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0], (MemoRecord{10, 20, -30, 40, "1t"}));
}

}  // namespace
}  // namespace tacklet
