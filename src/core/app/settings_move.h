// The settings file lived at the top of the configuration directory ($XDG_CONFIG_HOME/tacklet.ini)
// and lives in the program's own folder there now ($XDG_CONFIG_HOME/tacklet/tacklet.ini), as
// other programs' do. The start that finds it at the old place moves it.
#pragma once

#include <string>

#include "core/app/file_paths.h"

namespace tacklet {

// $XDG_CONFIG_HOME/tacklet.ini
std::string oldSettingsPathIn(const std::string& configHome);

struct SettingsMove {
    enum class Outcome {
        NothingThere,  // no settings file at the old place (or a link there to the new one)
        Moved,         // it is at the new place now, its bytes as they were
        BothThere,     // there is one at each place: both stay, the new one is used
        NotMoved,      // it could not be moved: it stays, and is used where it is
        NotAFile,      // something that is no file (a FIFO, a folder) is there: left alone
    };
    Outcome outcome = Outcome::NothingThere;
    std::string from;  // the old place
    std::string to;    // the new place
    std::string use;   // the settings file of this run
    int error = 0;     // why it was not moved (an errno)
};

// Moves the old settings file to the new place when it is there and nothing is at the new
// place yet: a regular file is renamed (or copied and removed, across file systems), a
// symbolic link is made again at the new place pointing to the same file, and only then
// removed. Nothing is ever replaced, and whatever fails leaves the old file where it was. The
// new place is `paths.settingsPath`, the old one at the top of `paths.configHome`.
SettingsMove moveOldSettings(const FilePaths& paths);

}  // namespace tacklet
