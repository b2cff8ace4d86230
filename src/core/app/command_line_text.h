// Everything the program says on the terminal, in one place: its command line, a second start,
// no display, --autostart. The words are the string table's, in the language `strings` gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/app/command_message.h"
#include "core/memo/memo_text.h"
#include "core/store/daily_copies.h"

namespace tacklet {

class StringTable;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotRunning = 3;

// One line for the terminal: "tacklet: ", `text`, a line break.
std::string terminalLine(std::string_view text);
// Says `text` on the terminal as one such line, on standard error: what the program tells
// whoever started it, where no window would do.
void tellTerminal(std::string_view text);

// Why no lock could be made for this start, with what went wrong.
std::string lockFailedText(const StringTable& strings, std::string_view problem);

std::string helpText(const StringTable& strings);
std::string versionText();

// One line for standard error: what was wrong, then how a command line goes.
std::string usageError(const StringTable& strings, std::string_view problem);
// One line: why TEXT cannot be a memo's.
std::string memoTextError(const StringTable& strings, const MemoTextConversion& conversion);

// Second starts.
std::string notRunningText(const StringTable& strings);
// What the running program answered, for standard error: nothing when it was done.
std::string replyText(const StringTable& strings, CommandKind kind, const CommandAnswer& answer);
// What it answered, for standard output: the first line of a memo brought back.
std::string replyOutput(const StringTable& strings, CommandKind kind, const CommandAnswer& answer);
std::string noAnswerText(const StringTable& strings, std::string_view problem);

// No window system to show anything on.
std::string noDisplayText(const StringTable& strings);
std::string cannotConnectText(const StringTable& strings, std::string_view display);
std::string noWaylandPluginText(const StringTable& strings);
std::string cannotConnectWaylandText(const StringTable& strings, std::string_view display);

// --backups: the daily copies kept in `directory`, the newest first, and how to go back to one
// of them in place of `dataFile`.
std::string backupsText(const StringTable& strings, const std::string& directory,
                        const std::vector<DailyCopy>& copies, const std::string& dataFile);

// --autostart.
std::string autostartWrittenText(const StringTable& strings, std::string_view path);
std::string autostartRemovedText(const StringTable& strings, std::string_view path);
std::string autostartAlreadyOffText(const StringTable& strings, std::string_view path);
std::string autostartFailedText(const StringTable& strings, std::string_view path,
                                std::string_view reason);

}  // namespace tacklet
