#include "core/app/lock_directory.h"

#include <sys/stat.h>
#include <cerrno>

#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// Why `st` is no directory of the user's alone, or nothing.
std::string refusal(const struct stat& st, uid_t uid, const StringTable& strings) {
    if (!S_ISDIR(st.st_mode)) {
        return strings.text(IDS_LOCK_NOT_A_DIRECTORY);
    }
    if (st.st_uid != uid) {
        return strings.text(IDS_LOCK_ANOTHER_USERS);
    }
    if ((st.st_mode & kOthersBits) != 0) {
        return strings.text(IDS_LOCK_OPEN_TO_OTHERS);
    }
    return {};
}

void makeParents(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            ::mkdir(path.substr(0, i).c_str(), 0700);
        }
    }
}

// "tacklet" below `home`, made when missing; a link or another user's directory is refused.
std::string ownSubdirectory(const std::string& home, uid_t uid, const StringTable& strings,
                            std::string& problem) {
    std::string dir = home;
    dir.append(home.back() == '/' ? "" : "/").append("tacklet");
    makeParents(dir);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = dir + ": " + errorText(errno, strings);
        return {};
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        problem = dir + ": " + errorText(errno, strings);
        return {};
    }
    // A directory of the user's own that others may enter is closed to them; anything else
    // may be someone else's trap.
    if (S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & kOthersBits) != 0) {
        if (::chmod(dir.c_str(), 0700) == 0) {
            st.st_mode &= ~kOthersBits;
        }
    }
    if (std::string why = refusal(st, uid, strings); !why.empty()) {
        problem = dir + ": " + why;
        return {};
    }
    return dir;
}

}  // namespace

LockDirectory chooseLockDirectory(const std::string& runtimeDir, const std::string& cacheHome,
                                  const std::string& dataHome, uid_t uid,
                                  const StringTable& strings) {
    std::string problems;
    auto note = [&](const std::string& problem) {
        problems.append(problems.empty() ? "" : "; ").append(problem);
    };
    if (!runtimeDir.empty()) {
        struct stat st {};
        if (::stat(runtimeDir.c_str(), &st) != 0) {
            note(runtimeDir + ": " + errorText(errno, strings));
        } else if (std::string why = refusal(st, uid, strings); !why.empty()) {
            note(runtimeDir + ": " + why);
        } else {
            return {runtimeDir, {}};
        }
    }
    for (const std::string& home : {cacheHome, dataHome}) {
        if (home.empty()) {
            continue;
        }
        std::string problem;
        if (std::string dir = ownSubdirectory(home, uid, strings, problem); !dir.empty()) {
            return {dir, {}};
        }
        note(problem);
    }
    return {{}, problems.empty() ? strings.text(IDS_LOCK_NOWHERE) : problems};
}

}  // namespace tacklet
