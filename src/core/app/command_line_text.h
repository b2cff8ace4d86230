// Everything the command line says, in one place. In English, as command-line programs speak:
// the interface's own texts are the string table's.
#pragma once

#include <string>
#include <string_view>

#include "core/app/command_message.h"
#include "core/memo/memo_text.h"

namespace tacklet {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotRunning = 3;

std::string helpText();
std::string versionText();

// One line for standard error: what was wrong, then how a command line goes.
std::string usageError(std::string_view problem);
// One line: why TEXT cannot be a memo's.
std::string memoTextError(const MemoTextConversion& conversion);

// Second starts.
std::string notRunningText();
// What the running program answered: nothing when it was done.
std::string replyText(CommandKind kind, const CommandAnswer& answer);
std::string noAnswerText(std::string_view problem);

// No window system to show anything on.
std::string noDisplayText();
std::string cannotConnectText(std::string_view display);
std::string noWaylandPluginText();
std::string cannotConnectWaylandText(std::string_view display);

// --autostart.
std::string autostartWrittenText(std::string_view path);
std::string autostartRemovedText(std::string_view path);
std::string autostartAlreadyOffText(std::string_view path);
std::string autostartFailedText(std::string_view path, std::string_view reason);

}  // namespace tacklet
