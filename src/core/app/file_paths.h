// Where the program's files live: the memos in the user's data directory, or beside the program
// where a copy the user keeps there has them; the settings in the user's configuration
// directory; what this machine keeps of its own about the memos (the version last shared with
// another machine) in the user's state folder, which no sync tool is to share.
#pragma once

#include <string>

namespace tacklet {

// An XDG base directory: `value` (the variable's) when it is an absolute path, else `belowHome`
// below `home`; empty when neither is known.
std::string baseDirectory(const std::string& value, const std::string& home,
                          const std::string& belowHome);

// tacklet.ini in the program's folder of the configuration directory.
std::string settingsPathIn(const std::string& configHome);

// The program's folder of the user's state directory ($XDG_STATE_HOME, else ~/.local/state),
// with a trailing '/'. Made (0700) only when a file is first kept there.
std::string stateDirectoryIn(const std::string& stateHome);

struct FilePaths {
    std::string programDir;      // the executable's directory, with a trailing '/'
    std::string dataDirectory;   // where tacklet.dat and tacklet.dbk live, with a trailing '/'
    std::string settingsPath;    // tacklet.ini
    std::string stateDirectory;  // this machine's own, outside the memo folder
    friend bool operator==(const FilePaths&, const FilePaths&) = default;
};

// `dataHome`, `configHome` and `stateHome` are the user's data, configuration and state
// directories. Makes the per-user data directory when the memos go there.
FilePaths chooseFilePaths(const std::string& programDir, const std::string& dataHome,
                          const std::string& configHome, const std::string& stateHome);

}  // namespace tacklet
