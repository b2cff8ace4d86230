// The commands a second start hands to the running program, and the one small message that
// carries each over the command socket:
//   byte 0      kCommandProtocol
//   byte 1      the command (CommandKind)
//   bytes 2, 3  the length of the text, high byte first (only New has one)
//   then        the text: a memo text in UTF-8 as memoTextFromUtf8 makes it
//   then        one byte: the length of the launch's startup ID, 0 for none
//   then        the ID (printable ASCII): the window the command shows belongs to that launch,
//               and the running program ends the launch
// Anything else is refused, and nothing is done. The answer:
//   byte 0      the reply (CommandReply)
//   bytes 1, 2  the length of what follows, high byte first
//   then        for a save that failed: why (two bytes, signed, high byte first: an errno
//               value or one of the program's own codes), then the file that could not be
//               written; for a memo brought back (Done): its first line, in UTF-8
// A program of an earlier version answers with the reply byte alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/startup_notification.h"
#include "core/memo/memo_text.h"

namespace tacklet {

enum class CommandKind : std::uint8_t {
    None = 0,  // no command: just start
    New = 1,
    ShowAll = 2,
    HideAll = 3,
    Toggle = 4,
    Save = 5,
    Quit = 6,
    Restore = 7,  // the memo deleted last comes back
};

struct ProgramCommand {
    CommandKind kind = CommandKind::None;
    std::string text;  // New: the memo's text (UTF-8, CR LF); may be empty
    // The desktop's launch this command belongs to (startup notification); may be empty.
    std::string startupId = {};
    friend bool operator==(const ProgramCommand&, const ProgramCommand&) = default;
};

// Whether a start with this command starts the program when none runs: the others have
// nothing to work on then.
bool startsProgram(CommandKind kind);

enum class CommandReply : std::uint8_t {
    Done = 0,
    Busy = 1,              // a dialog of the program is open: nothing was done
    Failed = 2,            // tried, and it did not work (a save that failed)
    Refused = 3,           // the message was not a command
    NothingToRestore = 4,  // no deleted memo is left to bring back
};

// What a command did, or why it did not: the reply, and for a save that failed, which file and
// why; for a memo brought back, its first line.
struct CommandAnswer {
    CommandReply reply = CommandReply::Refused;
    std::string path;
    int error = 0;
    std::string text = {};  // Done: UTF-8
    friend bool operator==(const CommandAnswer&, const CommandAnswer&) = default;
};

// 2: the text in UTF-8 (1 had it in code page 932). 3: the answer says why a save failed, and
// no box says it (a program of 2 said "Tacklet says why"); an earlier program refuses a 3.
// 4: the launch's startup ID. 5: Restore, whose Done answer carries the memo's first line.
inline constexpr std::uint8_t kCommandProtocol = 5;
inline constexpr std::size_t kCommandHeaderBytes = 4;
inline constexpr std::size_t kCommandMessageMaxBytes =
    kCommandHeaderBytes + kMemoTextMaxUtf8Bytes + 1 + kStartupIdMaxBytes;

// For a command that is not None.
std::string encodeCommand(const ProgramCommand& command);

enum class MessageState {
    Incomplete,  // nothing wrong so far: more bytes are to come
    Complete,
    Malformed,
};

// Reads the bytes received so far. Complete only when they are exactly one whole, valid
// message; too many bytes, an unknown protocol or command, a text where none belongs or a text
// that could not be a memo's are Malformed.
MessageState decodeCommand(std::string_view bytes, ProgramCommand& command);

inline constexpr std::size_t kAnswerHeaderBytes = 3;
inline constexpr std::size_t kAnswerPathMaxBytes = 4096;

std::string encodeAnswer(const CommandAnswer& answer);
// Complete only for exactly one whole answer; an unknown reply, a detail that is no error and
// path (or, for Done, no UTF-8 line), or too many bytes are Malformed.
MessageState decodeAnswer(std::string_view bytes, CommandAnswer& answer);

}  // namespace tacklet
