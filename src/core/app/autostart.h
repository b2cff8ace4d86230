// Starting at login: the user's autostart entry, $XDG_CONFIG_HOME/autostart/tacklet.desktop,
// as the desktop's session starts every entry there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tacklet {

class StringTable;

// The path of the entry below the configuration directory.
std::string autostartEntryPath(const std::string& configHome);

// `program` quoted as one argument of a desktop entry's Exec key; nothing when it cannot be
// written there (not UTF-8, or a control character).
std::optional<std::string> desktopExecArgument(std::string_view program);

// The entry that starts `program`, or nothing when its path cannot be written in one.
std::optional<std::string> autostartEntry(std::string_view program);

struct AutostartOutcome {
    int exitCode = 0;
    std::string out;  // what was done, for standard output
    std::string err;  // why it could not be, for standard error
};

// Writes the entry at `path` (for the user alone, replaced whole) or removes it; says so in the
// language of `strings`.
AutostartOutcome setAutostart(bool on, const std::string& path, const std::string& program,
                              const StringTable& strings);

// The running program's own file, links resolved: the copy whose memos live beside it.
std::string runningProgramPath();

}  // namespace tacklet
