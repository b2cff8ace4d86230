// The command line, read before anything else: what each one does, prints and exits with;
// the text of --new as the edit box would take it; the message that carries a command.
#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/command_line_text.h"
#include "core/app/command_message.h"
#include "core/memo/memo_text.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

using Action = CommandLine::Action;

// Each row is one command line. Action, command kind and memo text are compared for every row, but
// the exit code and the two outputs only for rows that print, so those columns have no effect in a
// row that runs, lists backups or sets autostart. A new row that should pin down output has to
// expect Action::Print.
TEST(CommandLine, EachLineDoesPrintsAndExitsAsConventionsHaveIt) {
    struct Case {
        const char* name;
        // The arguments come without the program's own name, so an empty list is a plain start.
        std::vector<std::string> args;
        Action action;
        CommandKind kind;
        // Compared as a whole, also for refused lines: a text that is too long or not UTF-8 must
        // not be left in the command.
        std::string text;  // the memo text
        // Help and version exit with 0 and write to standard output; a line that cannot be
        // understood exits with 2 and writes to standard error.
        int exitCode;
        const char* out;  // a part of standard output, or "" for none
        const char* err;  // a part of standard error, or "" for none
    } cases[] = {
        {"nothing: start", {}, Action::Run, CommandKind::None, "", 0, "", ""},
        {"help", {"--help"}, Action::Print, CommandKind::None, "", 0, "使い方: tacklet", ""},
        {"short help", {"-h"}, Action::Print, CommandKind::None, "", 0, "--autostart on|off", ""},
        {"help says hidden memos come back",
         {"--help"},
         Action::Print,
         CommandKind::None,
         "",
         0,
         "次に起動したときには表示されます",
         ""},
        {"version", {"--version"}, Action::Print, CommandKind::None, "", 0, "tacklet 2.", ""},
        {"short version", {"-V"}, Action::Print, CommandKind::None, "", 0, "tacklet 2.", ""},
        {"the first that ends the run decides",
         {"--version", "--bogus"},
         Action::Print,
         CommandKind::None,
         "",
         0,
         "tacklet 2.",
         ""},
        {"unknown option",
         {"--bogus"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "'--bogus' というオプションはありません。使い方: tacklet ["},
        {"unknown short option",
         {"-x"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "'-x' というオプションはありません"},
        {"an operand without --new",
         {"memo"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "余分な引数 'memo' があります"},
        {"help with a value",
         {"--help=yes"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "には値を付けられません"},
        {"new", {"--new"}, Action::Run, CommandKind::New, "", 0, "", ""},
        {"new with text",
         {"--new", "buy milk"},
         Action::Run,
         CommandKind::New,
         "buy milk",
         0,
         "",
         ""},
        {"new with text after =",
         {"--new=-5 degrees"},
         Action::Run,
         CommandKind::New,
         "-5 degrees",
         0,
         "",
         ""},
        {"new with text after --",
         {"--new", "--", "-x"},
         Action::Run,
         CommandKind::New,
         "-x",
         0,
         "",
         ""},
        {"new with an empty text", {"--new", ""}, Action::Run, CommandKind::New, "", 0, "", ""},
        {"new with Japanese and line breaks",
         {"--new", "日本\nline\r\nend\r"},
         Action::Run,
         CommandKind::New,
         "日本\r\nline\r\nend\r\n",
         0,
         "",
         ""},
        {"new with two texts",
         {"--new", "a", "b"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "余分な引数 'b' があります"},
        {"new with an option after it",
         {"--new", "-x"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "'-x' というオプションはありません"},
        {"show all", {"--show-all"}, Action::Run, CommandKind::ShowAll, "", 0, "", ""},
        {"hide all", {"--hide-all"}, Action::Run, CommandKind::HideAll, "", 0, "", ""},
        {"toggle", {"--toggle"}, Action::Run, CommandKind::Toggle, "", 0, "", ""},
        {"save", {"--save"}, Action::Run, CommandKind::Save, "", 0, "", ""},
        {"quit", {"--quit"}, Action::Run, CommandKind::Quit, "", 0, "", ""},
        {"restore", {"--restore"}, Action::Run, CommandKind::Restore, "", 0, "", ""},
        {"backups", {"--backups"}, Action::Backups, CommandKind::None, "", 0, "", ""},
        {"backups with a value",
         {"--backups=all"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "オプション '--backups' には値を付けられません"},
        {"backups and a command",
         {"--backups", "--restore"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "('--restore' が二つ目です)"},
        {"a command and backups",
         {"--save", "--backups"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "('--backups' が二つ目です)"},
        {"a command with a value",
         {"--save=now"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "オプション '--save' には値を付けられません"},
        {"two commands",
         {"--hide-all", "--show-all"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "コマンドは一度に一つだけです"},
        {"the same command twice",
         {"--toggle", "--toggle"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "コマンドは一度に一つだけです"},
        {"autostart on",
         {"--autostart", "on"},
         Action::Autostart,
         CommandKind::None,
         "",
         0,
         "",
         ""},
        {"autostart off after =",
         {"--autostart=off"},
         Action::Autostart,
         CommandKind::None,
         "",
         0,
         "",
         ""},
        {"autostart without a value",
         {"--autostart"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "on か off を付けてください"},
        {"autostart with another value",
         {"--autostart", "yes"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "('yes' は使えません)"},
        {"autostart and a command",
         {"--autostart", "on", "--quit"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "コマンドは一度に一つだけです"},
        {"Qt's options are Qt's",
         {"-platform", "offscreen", "--session", "id1", "--toggle"},
         Action::Run,
         CommandKind::Toggle,
         "",
         0,
         "",
         ""},
        {"a Qt option without its value",
         {"-display"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "には値が必要です"},
        {"characters the code page lacks",
         {"--new", "Grüße 😀"},
         Action::Run,
         CommandKind::New,
         "Grüße 😀",
         0,
         "",
         ""},
        {"text that is not UTF-8",
         {"--new", "\xFF\xFE"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "UTF-8 ではありません"},
        {"a control character",
         {"--new", "a\x01z"},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "制御文字 U+0001"},
        {"257 bytes",
         {"--new", std::string(257, 'a')},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "の長さは 257 です"},
        {"256 bytes with a line break",
         {"--new", std::string(254, 'a') + "\n"},
         Action::Run,
         CommandKind::New,
         std::string(254, 'a') + "\r\n",
         0,
         "",
         ""},
        {"129 Japanese characters are 258 bytes",
         {"--new",
          [] {
              std::string s;
              // 128 of these would just fit, at 2 x 128 = 256. One more gives the 258 that the
              // message names, although the argument itself is 3 x 129 = 387 bytes of UTF-8: the
              // limit is on the counted length, not on the bytes passed in.
              for (int i = 0; i < 129; ++i) {
                  s += "\xE3\x81\x82";  // あ
              }
              return s;
          }()},
         Action::Print,
         CommandKind::None,
         "",
         2,
         "",
         "の長さは 258 です"},
        // Each counts 1, as in a UTF-8 file; after No in a code page 932 one, what is left is
        // within the code page's limit.
        {"256 characters that the code page lacks",
         {"--new",
          [] {
              std::string s;
              for (int i = 0; i < 256; ++i) {
                  s += "é";
              }
              return s;
          }()},
         Action::Run,
         CommandKind::New,
         [] {
             // The expected text is built the same way as the argument, since it has to come back
             // unchanged. It takes 512 bytes in UTF-8 and is still accepted, because 256
             // characters at 1 each are exactly the limit.
             std::string s;
             for (int i = 0; i < 256; ++i) {
                 s += "é";
             }
             return s;
         }(),
         0,
         "",
         ""},
    };
    MemoTextCodec codec;
    const StringTable strings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The encoding decides how the text of --new is counted. These rows all use code page 932,
        // where a Japanese character counts 2; the next test compares it with UTF-8.
        CommandLine line = parseCommandLine(c.args, codec, strings, TextEncoding::Cp932);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.command.kind, c.kind);
        EXPECT_EQ(line.command.text, c.text);
        if (c.action == Action::Print) {
            EXPECT_EQ(line.exitCode, c.exitCode);
            // Searching for an empty string succeeds in any output, so the find below proves
            // nothing for a row with "". This comparison is what makes "" mean that the stream
            // stays empty.
            EXPECT_EQ(line.out.empty(), *c.out == '\0') << line.out;
            EXPECT_NE(line.out.find(c.out), std::string::npos) << line.out;
            EXPECT_EQ(line.err.empty(), *c.err == '\0') << line.err;
            EXPECT_NE(line.err.find(c.err), std::string::npos) << line.err;
        }
        if (!line.err.empty()) {
            // One line.
            EXPECT_EQ(line.err.find('\n'), line.err.size() - 1) << line.err;
            EXPECT_EQ(line.err.rfind("tacklet: ", 0), 0u) << line.err;
        }
    }
}

// The same text can be refused for one data file and taken for another. 129 Japanese characters
// count 258 in code page 932 but 129 in UTF-8, where the limit of 256 is reached only at 256
// characters. A line break counts 2 in both, so 255 letters and a line feed make 257. The message
// has to name the rule that was used, which is why the expected parts differ in what they say
// counts as 2.
TEST(CommandLine, NewCountsTheTextAsTheDialogOfTheDataFilesEncodingDoes) {
    auto repeated = [](const char* piece, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) {
            s += piece;
        }
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        TextEncoding encoding;
        // Also selects the branch below: nullptr expects the text to be taken, anything else
        // expects exit code 2 and this part in the error.
        const char* refused;  // a part of the message, or nullptr when it is taken
    } cases[] = {
        {"129 Japanese characters, classic", repeated("あ", 129), TextEncoding::Cp932,
         "の長さは 258 です (改行と日本語の文字は 2 と数えます)"},
        {"129 Japanese characters, UTF-8", repeated("あ", 129), TextEncoding::Utf8, nullptr},
        {"256 Japanese characters, UTF-8", repeated("あ", 256), TextEncoding::Utf8, nullptr},
        {"257 Japanese characters, UTF-8", repeated("あ", 257), TextEncoding::Utf8,
         "の長さは 257 です (改行は 2 と数えます)"},
        {"a line break counts 2 in UTF-8 too", repeated("a", 255) + "\n", TextEncoding::Utf8,
         "の長さは 257 です"},
    };
    MemoTextCodec codec;
    const StringTable strings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine line = parseCommandLine({"--new", c.text}, codec, strings, c.encoding);
        if (c.refused == nullptr) {
            EXPECT_EQ(line.action, Action::Run);
            // Comparing with the argument itself works because the accepted rows hold no line
            // break; a line feed would come back as CR LF.
            EXPECT_EQ(line.command.text, c.text);
            EXPECT_EQ(line.err, "");
            // The running program takes it, whichever file it keeps.
            EXPECT_TRUE(isMemoText(line.command.text, codec));
        } else {
            EXPECT_EQ(line.action, Action::Print);
            EXPECT_EQ(line.exitCode, 2);
            EXPECT_NE(line.err.find(c.refused), std::string::npos) << line.err;
        }
    }
}

// The table above sees only Action::Autostart, which is the same for on and off. The direction is
// in autostartOn, so it is checked here.
TEST(CommandLine, AutostartSaysWhichWay) {
    MemoTextCodec codec;
    const StringTable strings;
    EXPECT_TRUE(
        parseCommandLine({"--autostart", "on"}, codec, strings, TextEncoding::Cp932).autostartOn);
    EXPECT_FALSE(
        parseCommandLine({"--autostart", "off"}, codec, strings, TextEncoding::Cp932).autostartOn);
    // Qt's options are accepted with one dash or two, and their values are kept for later use
    // instead of being refused as extra operands.
    CommandLine qt = parseCommandLine({"-display", ":5", "--platform", "xcb"}, codec, strings,
                                      TextEncoding::Cp932);
    EXPECT_EQ(qt.qtDisplay, ":5");
    EXPECT_EQ(qt.qtPlatform, "xcb");
}

// With no program running, a new memo or showing all memos is a reason to start one, as is a line
// without a command. Hiding, toggling, saving, quitting and restoring are not.
TEST(CommandLine, OnlyTheCommandsWithSomethingToDoStartTheProgram) {
    EXPECT_TRUE(startsProgram(CommandKind::None));
    EXPECT_TRUE(startsProgram(CommandKind::New));
    EXPECT_TRUE(startsProgram(CommandKind::ShowAll));
    for (CommandKind kind : {CommandKind::HideAll, CommandKind::Toggle, CommandKind::Save,
                             CommandKind::Quit, CommandKind::Restore}) {
        // The cast puts a number in the failure message, to tell which kind in the list went
        // wrong.
        EXPECT_FALSE(startsProgram(kind)) << static_cast<int>(kind);
    }
}

// This check guards text that did not come through the edit box. It wants well-formed UTF-8, line
// breaks only as CR LF, no control character but the tab, and a counted length of at most 256. The
// malformed rows each break UTF-8 in another way: a three-byte character cut after two bytes, a
// surrogate, a slash written in two bytes, and a value of 0x110080, which lies above the last code
// point U+10FFFF.
TEST(MemoText, TextsFromOutsideAreWhatTheEditBoxCouldHaveMade) {
    struct Case {
        const char* name;
        std::string bytes;
        bool memoText;
    } cases[] = {
        {"empty", "", true},
        {"plain", "abc", true},
        {"tab and CR LF", "a\tb\r\nc", true},
        {"Japanese", "日本", true},
        {"half-width katakana", "ｱｲ", true},
        {"characters the code page lacks", "Grüße 😀", true},
        {"a character cut off at the end", "ab\xE6\x97", false},
        {"a surrogate written as UTF-8", "a\xED\xA0\x80", false},
        {"an overlong form", "a\xC0\xAF", false},
        {"a mark of a byte that begins no character", "a\xF4\x90\x82\x80", false},
        {"a lone CR", "a\rb", false},
        {"a lone LF", "a\nb", false},
        {"the field end of the file", "a\x01", false},
        {"the line break mark of the file", "a\x03", false},
        {"the end of data", "a\x1a", false},
        {"DEL", "a\x7f", false},
        {"a byte that begins nothing", "a\xfd", false},
        {"256 long", std::string(256, 'a'), true},
        {"257 long", std::string(257, 'a'), false},
    };
    MemoTextCodec codec;
    for (const Case& c : cases) {
        EXPECT_EQ(isMemoText(c.bytes, codec), c.memoText) << c.name;
    }
    // Whatever the command line makes of a text is a memo text.
    for (const char* utf8 : {"日本語\n", "tab\there", "\r\r\n\n", "ｶﾀｶﾅ", "naïve €5"}) {
        // The inputs hold what the check above refuses, such as a lone LF or a lone CR, so the
        // conversion has to repair them before the result can pass. In the third one, a CR, a CR
        // LF and an LF follow each other and are three separate line breaks.
        MemoTextConversion made = memoTextFromUtf8(utf8, codec, TextEncoding::Cp932);
        // Stops the test on a problem, because the converted text is only worth checking when
        // there was none.
        ASSERT_EQ(made.problem, MemoTextProblem::None) << utf8;
        EXPECT_TRUE(isMemoText(made.text, codec)) << utf8;
    }
}

// The digit in front of the text is not part of the name. Lines that are empty or hold only blanks
// and tabs are skipped, and the blanks around the chosen line are cut, so the second row gives
// "hello world" from its third line. A lone CR ends a line too. When no line has text, the name is
// empty, and the caller has to deal with that.
TEST(MemoText, AMemoIsNamedByItsFirstLineWithText) {
    struct Case {
        const char* windowText;
        const char* name;
    } cases[] = {
        {"1abc\r\ndef", "abc"},
        {"2\r\n \t\r\n  hello world \r\nx", "hello world"},
        {"3a\rb", "a"},
        {"4日本語", "日本語"},
        {"1\xF4\x90\x80\x81x", "\xEF\xBF\xBDx"},  // a byte that is no character shows as U+FFFD
        {"1", ""},
        {"1\r\n  ", ""},
        {"", ""},
    };
    MemoTextCodec codec;
    for (const Case& c : cases) {
        EXPECT_EQ(firstLineOf(c.windowText, codec), c.name) << c.windowText;
    }
}

// A message is a protocol byte of 5, a command byte, the length of the text in two bytes with the
// high one first, the text, one byte for the length of the launch's ID, and the ID. The decoder
// must tell a message that may still grow from one that can no longer become valid: the first is
// Incomplete, the second Malformed.
TEST(CommandMessage, OnlyAWholeValidMessageIsACommand) {
    auto message = [](CommandKind kind, std::string text = {}, std::string startupId = {}) {
        return encodeCommand({kind, std::move(text), std::move(startupId)});
    };
    // The text is 6 bytes, so the message has 4 + 6 + 1 = 11. Cutting one byte removes the zero
    // length of the missing ID, and cutting two also takes the z. The rows below use both cuts,
    // and neither may pass for a whole message.
    const std::string newMemo = message(CommandKind::New, "日\r\nz");
    const std::string launched = message(CommandKind::New, "z", "tacklet-1-host-0_TIME5");
    struct Case {
        const char* name;
        // A literal without a length ends at its first zero byte. Rows in which the zero bytes
        // matter therefore give the size, which has to be changed along with the literal.
        std::string bytes;
        // A wrong protocol byte, an unknown command or a length over the limit is refused as soon
        // as it is seen. The row with the length 0xFFFF holds only the four header bytes, and must
        // not be Incomplete, or the reader would go on waiting for a text that cannot be accepted.
        MessageState state;
    } cases[] = {
        {"nothing yet", "", MessageState::Incomplete},
        {"the header only in part", newMemo.substr(0, 3), MessageState::Incomplete},
        {"the text only in part", newMemo.substr(0, newMemo.size() - 2), MessageState::Incomplete},
        {"no launch's length yet", newMemo.substr(0, newMemo.size() - 1), MessageState::Incomplete},
        {"the launch's ID only in part", launched.substr(0, launched.size() - 1),
         MessageState::Incomplete},
        {"with the launch's ID", launched, MessageState::Complete},
        {"a launch's ID that is not one",
         std::string("\x05\x02\x00\x00\x03"
                     "a b",
                     8),
         MessageState::Malformed},
        {"new with text", newMemo, MessageState::Complete},
        {"new without text", message(CommandKind::New), MessageState::Complete},
        {"toggle", message(CommandKind::Toggle), MessageState::Complete},
        {"quit", message(CommandKind::Quit), MessageState::Complete},
        {"restore", message(CommandKind::Restore), MessageState::Complete},
        {"the protocol before UTF-8", "\x01\x04\x00\x00", MessageState::Malformed},
        {"the protocol before the answer said why", "\x02\x04\x00\x00", MessageState::Malformed},
        {"the protocol before the launch's ID", std::string("\x03\x04\x00\x00", 4),
         MessageState::Malformed},
        {"the protocol before Restore", std::string("\x04\x04\x00\x00\x00", 5),
         MessageState::Malformed},
        {"garbage", "GET / HTTP/1.0\r\n\r\n", MessageState::Malformed},
        {"command 0", std::string("\x05\x00\x00\x00\x00", 5), MessageState::Malformed},
        {"command 8", std::string("\x05\x08\x00\x00\x00", 5), MessageState::Malformed},
        {"a text where none belongs", message(CommandKind::Save) + "x", MessageState::Malformed},
        {"a length where none belongs", std::string("\x05\x05\x00\x01x\x00", 6),
         MessageState::Malformed},
        {"a byte after the message", newMemo + "x", MessageState::Malformed},
        {"a text too long", std::string("\x05\x01\x01\x01", 4) + std::string(257, 'a') + '\0',
         MessageState::Malformed},
        {"the length of a text too long, before the text", std::string("\x05\x01\xff\xff", 4),
         MessageState::Malformed},
        {"more than a message holds", std::string(kCommandMessageMaxBytes + 1, '\x03'),
         MessageState::Malformed},
        {"a text the file format cannot hold", message(CommandKind::New, "a\x01"),
         MessageState::Malformed},
        {"a text with a lone LF", message(CommandKind::New, "a\nb"), MessageState::Malformed},
        {"a text in code page 932", message(CommandKind::New, "\x93\xfa"), MessageState::Malformed},
    };
    for (const Case& c : cases) {
        // Filled with a value that no row produces, so that a decoder which writes part of its
        // result before it finds the fault is caught below.
        ProgramCommand decoded{CommandKind::None, "untouched"};
        EXPECT_EQ(decodeCommand(c.bytes, decoded), c.state) << c.name;
        if (c.state != MessageState::Complete) {
            EXPECT_EQ(decoded, (ProgramCommand{CommandKind::None, "untouched"})) << c.name;
        }
    }
    ProgramCommand decoded;
    // The table compares only the state. These two decode again to check the contents: without a
    // launch's ID the field stays empty, and with one it comes back unchanged.
    ASSERT_EQ(decodeCommand(newMemo, decoded), MessageState::Complete);
    EXPECT_EQ(decoded, (ProgramCommand{CommandKind::New, "日\r\nz"}));
    ASSERT_EQ(decodeCommand(launched, decoded), MessageState::Complete);
    EXPECT_EQ(decoded, (ProgramCommand{CommandKind::New, "z", "tacklet-1-host-0_TIME5"}));
    // 256 characters of four bytes each, every one of which counts 1.
    std::string emoji;
    // 256 characters reach the limit on the counted length, and at four bytes each they make 1024
    // bytes, the most a text can take.
    for (int i = 0; i < 256; ++i) {
        emoji += "😀";
    }
    const std::string longest =
        message(CommandKind::New, emoji, std::string(kStartupIdMaxBytes, 'i'));
    // The largest message is exactly 4 header bytes, 1024 of text, 1 for the ID's length and the
    // longest ID. Equality matters in both directions: a smaller constant would refuse this valid
    // command, and a larger one would no longer match the format. A change to either limit or to
    // the layout has to change the constant too.
    EXPECT_EQ(longest.size(), kCommandMessageMaxBytes);
    EXPECT_EQ(decodeCommand(longest, decoded), MessageState::Complete);
}

// A reply is turned into two separate texts: replyText gives the message for a command that did
// not succeed, and replyOutput gives the result of one that did. A finished command has an empty
// replyText, so success leaves no message behind.
TEST(CommandLineText, EveryReplyButDoneIsSaid) {
    const StringTable strings;
    EXPECT_EQ(replyText(strings, CommandKind::Toggle, {CommandReply::Done, {}, 0}), "");
    for (CommandReply reply : {CommandReply::Busy, CommandReply::Failed, CommandReply::Refused}) {
        std::string said = replyText(strings, CommandKind::Save, {reply, {}, 0});
        // Also rules out an empty reply. For an empty string the next line would compare npos with
        // a size that wrapped round to the same value, and would pass.
        EXPECT_EQ(said.rfind("tacklet: ", 0), 0u);
        EXPECT_EQ(said.find('\n'), said.size() - 1);
    }
    // A failed save must not end the program, so the reply to --quit has to say that it is still
    // running.
    EXPECT_NE(
        replyText(strings, CommandKind::Quit, {CommandReply::Failed, {}, 0}).find("終了せずに"),
        std::string::npos);
    // --restore: the memo's first line on standard output, or why nothing came back.
    EXPECT_EQ(replyText(strings, CommandKind::Restore, {CommandReply::NothingToRestore, {}, 0}),
              "tacklet: 戻せる削除したメモはもうありません (何もしませんでした)\n");
    // The fourth field of the answer is the first line of the restored memo. It is printed alone,
    // without the program's name in front, so that a script can read it.
    EXPECT_EQ(replyOutput(strings, CommandKind::Restore, {CommandReply::Done, {}, 0, "買い物"}),
              "買い物\n");
    // A memo without text has an empty first line. A fixed phrase stands in for it, so the output
    // still shows that something came back.
    EXPECT_EQ(replyOutput(strings, CommandKind::Restore, {CommandReply::Done, {}, 0, ""}),
              "(テキストのないメモ)\n");
    EXPECT_EQ(replyText(strings, CommandKind::Restore, {CommandReply::Done, {}, 0, "x"}), "");
    EXPECT_EQ(replyOutput(strings, CommandKind::Save, {CommandReply::Done, {}, 0}), "");
}

// The whole message is compared, including the path and the reason. The same failure is worded
// differently for --save and --quit, since only the second has to say that the program goes on.
TEST(CommandLineText, AFailedSaveSaysWhichFileAndWhy) {
    const StringTable strings;
    struct Case {
        CommandKind kind;
        // The number in the answer is either an errno value, such as EACCES or ENOSPC, or a code
        // of the program's own, such as kNotARegularFile. The text for the reason has to cover
        // both sorts.
        CommandAnswer answer;
        const char* said;
    } cases[] = {
        {CommandKind::Save,
         {CommandReply::Failed, "/home/u/.local/share/tacklet/tacklet.dat", EACCES},
         "tacklet: /home/u/.local/share/tacklet/tacklet.dat を保存できませんでした: "
         "アクセスする権限がありません\n"},
        {CommandKind::Quit,
         {CommandReply::Failed, "/m/tacklet.dat", ENOSPC},
         "tacklet: /m/tacklet.dat を保存できなかったので、Tacklet は終了せずに動いています: "
         "ディスクに空きがありません\n"},
        {CommandKind::Save,
         {CommandReply::Failed, "/m/tacklet.dat", kNotARegularFile},
         "tacklet: /m/tacklet.dat を保存できませんでした: "
         "通常のファイルではありません (FIFO、デバイスまたはソケットです)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replyText(strings, c.kind, c.answer), c.said);
    }
}

// Each answer is encoded and decoded again, and must come back equal. The sender's bytes may
// arrive in pieces, so the decoder also has to recognise by itself where an answer ends.
TEST(CommandAnswer, WhatComesBackIsWholeOrRefused) {
    const CommandAnswer failed{CommandReply::Failed, "/x/tacklet.dat", EROFS};
    // A negative code checks that the sign survives the encoding, since such a code is not an
    // errno value.
    const CommandAnswer ownCode{CommandReply::Failed, "/x/tacklet.dat", -1};
    const CommandAnswer restored{CommandReply::Done, {}, 0, "買い物 Grüße"};
    for (const CommandAnswer& a :
         {CommandAnswer{CommandReply::Done, {}, 0}, CommandAnswer{CommandReply::Busy, {}, 0},
          failed, ownCode, restored, CommandAnswer{CommandReply::NothingToRestore, {}, 0}}) {
        const std::string bytes = encodeAnswer(a);
        CommandAnswer decoded;
        EXPECT_EQ(decodeAnswer(bytes, decoded), MessageState::Complete);
        EXPECT_EQ(decoded, a);
        // Every shorter part of it is still to come.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_EQ(decodeAnswer(bytes.substr(0, n), decoded), MessageState::Incomplete) << n;
        }
    }
    // Three zero bytes are the whole answer to a plain success. The explicit size is needed,
    // because the literal alone would give an empty string.
    EXPECT_EQ(encodeAnswer({CommandReply::Done, {}, 0}), std::string("\0\0\0", 3));
    CommandAnswer decoded;
    // The third byte is the length of the memo's line, here 2. The literal is split after it
    // because a and b are hexadecimal digits and would otherwise be read as part of the escape.
    EXPECT_EQ(encodeAnswer({CommandReply::Done, {}, 0, "ab"}), std::string("\0\0\x02"
                                                                           "ab",
                                                                           5));
    // Unlike a shortened answer, these cannot be mended by more bytes. They include an unknown
    // reply in the first byte, a byte after the end, and a line of a memo that holds a line feed
    // or a byte that is not UTF-8. The lengths in the last two are right, so it is the contents
    // that have to be refused.
    for (const std::string& bad :
         {std::string("\x09\0\0", 3), std::string("\x05\0\0", 3), encodeAnswer(failed) + "x",
          std::string("\x02\0\x01\0", 4), std::string("\x02\x20\x00", 3),
          // A line of a memo is one line of UTF-8.
          std::string("\0\0\x03"
                      "a\nb",
                      6),
          std::string("\0\0\x02"
                      "\xff"
                      "a",
                      5)}) {
        EXPECT_EQ(decodeAnswer(bad, decoded), MessageState::Malformed);
    }
}

}  // namespace
}  // namespace tacklet
