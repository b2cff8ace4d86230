/*
 * Works out where the program's files live from directories passed in as strings. chooseFilePaths
 * puts the set together, leaving the choice of the data directory to chooseDataDirectory.
 */
#include "core/app/file_paths.h"

#include <unistd.h>

#include "core/store/data_store.h"
#include "core/store/safe_file.h"
#include "core/store/settings.h"

namespace tacklet {

std::string baseDirectory(const std::string& value, const std::string& home,
                          const std::string& belowHome) {
    // A relative value counts as unset: "data" with home "/home/u" and ".local/state" gives
    // "/home/u/.local/state".
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return home.empty() ? std::string() : withSlash(home) + belowHome;
}

std::string settingsPathIn(const std::string& configHome) {
    return withSlash(configHome) + "tacklet/" + kSettingsFileName;
}

std::string stateDirectoryIn(const std::string& stateHome) {
    // An unknown state directory stays empty, so callers can tell it from a real folder.
    return stateHome.empty() ? std::string() : withSlash(stateHome) + "tacklet/";
}

FilePaths chooseFilePaths(const std::string& programDir, const std::string& dataHome,
                          const std::string& configHome, const std::string& stateHome) {
    FilePaths paths;
    paths.programDir = withSlash(programDir);
    // Needs programDir set above, with its slash.
    paths.dataDirectory = chooseDataDirectory(paths.programDir, dataHome, ::getuid());
    paths.settingsPath = settingsPathIn(configHome);
    paths.stateDirectory = stateDirectoryIn(stateHome);
    return paths;
}

}  // namespace tacklet
