#include "core/app/file_paths.h"

#include <pwd.h>
#include <unistd.h>

#include "core/app/autostart.h"
#include "core/app/environment.h"
#include "core/store/data_store.h"
#include "core/store/safe_file.h"
#include "core/store/settings.h"

namespace tacklet {

std::string baseDirectory(const std::string& value, const std::string& home,
                          const std::string& belowHome) {
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return home.empty() ? std::string() : withSlash(home) + belowHome;
}

std::string settingsPathIn(const std::string& configHome) {
    return withSlash(configHome) + "tacklet/" + kSettingsFileName;
}

PathEnvironment processPathEnvironment() {
    PathEnvironment environment{tacklet::environment("HOME"), tacklet::environment("XDG_DATA_HOME"),
                                tacklet::environment("XDG_CONFIG_HOME"),
                                tacklet::environment("XDG_STATE_HOME")};
    if (environment.home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
            environment.home = entry->pw_dir;
        }
    }
    return environment;
}

FilePaths chooseFilePaths(const std::string& programDir, const PathEnvironment& environment,
                          uid_t uid) {
    FilePaths paths;
    paths.programDir = withSlash(programDir);
    paths.dataDirectory = chooseDataDirectory(
        paths.programDir, baseDirectory(environment.xdgDataHome, environment.home, ".local/share"),
        uid);
    paths.configHome =
        withSlash(baseDirectory(environment.xdgConfigHome, environment.home, ".config"));
    paths.settingsPath = settingsPathIn(paths.configHome);
    paths.autostartEntry = autostartEntryPath(paths.configHome);
    paths.stateDir =
        withSlash(baseDirectory(environment.xdgStateHome, environment.home, ".local/state")) +
        "tacklet/";
    return paths;
}

}  // namespace tacklet
