// Where the program's files live, chosen once at the start: the memos in the user's data
// directory, or beside the program where a copy the user keeps there has them; the settings
// and the autostart entry in the user's configuration directory; what the program keeps of
// its own runs in the user's state directory. Choosing makes nothing: a folder is made when a
// file is first written into it.
#pragma once

#include <sys/types.h>

#include <string>

namespace tacklet {

// An XDG base directory: `value` (the variable's) when it is an absolute path, else `belowHome`
// below `home`, as the XDG rules say of a relative one; empty when neither is known.
std::string baseDirectory(const std::string& value, const std::string& home,
                          const std::string& belowHome);

// tacklet.ini in the program's folder of the configuration directory.
std::string settingsPathIn(const std::string& configHome);

// What the paths follow from: the variables as set (empty when not), and the home directory.
struct PathEnvironment {
    std::string home;
    std::string xdgDataHome;
    std::string xdgConfigHome;
    std::string xdgStateHome;
};

// This process's: HOME, else the password database's home of the user.
PathEnvironment processPathEnvironment();

struct FilePaths {
    std::string programDir;      // the executable's directory, with a trailing '/'
    std::string dataDirectory;   // where tacklet.dat and tacklet.dbk live, with a trailing '/'
    std::string configHome;      // the configuration directory, with a trailing '/'
    std::string settingsPath;    // tacklet.ini
    std::string autostartEntry;  // the entry that starts the program at login
    // The program's own keeping (deleted memos, daily copies), with a trailing '/': never the
    // memo folder a user syncs.
    std::string stateDir;
    friend bool operator==(const FilePaths&, const FilePaths&) = default;
};

// The paths of a program in `programDir` run by `uid`.
FilePaths chooseFilePaths(const std::string& programDir, const PathEnvironment& environment,
                          uid_t uid);

}  // namespace tacklet
