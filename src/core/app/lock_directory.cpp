#include "core/app/lock_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <vector>

#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/data_store.h"
#include "core/store/safe_file.h"

namespace tacklet {

namespace {

// Why `path` is no directory of the user's that nobody else may reach, or nothing. A link is
// followed only where the system made it (`followLinks`): anywhere else someone else may have
// put it there first.
std::string refusal(const std::string& path, uid_t uid, bool followLinks,
                    const StringTable& strings) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        return path + ": " + errorText(errno, strings);
    }
    if (!S_ISDIR(st.st_mode)) {
        return path + ": " + strings.text(IDS_LOCK_NOT_A_DIRECTORY);
    }
    if (st.st_uid != uid) {
        return path + ": " + strings.text(IDS_LOCK_ANOTHER_USERS);
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return path + ": " + strings.text(IDS_LOCK_OPEN_TO_OTHERS);
    }
    return {};
}

// Whether a private folder the program makes for itself will do at `path`: missing, or a
// directory of the user's (not a link) that making it closes to others. Why not, when not.
std::string privateFolderRefusal(const std::string& path, uid_t uid, const StringTable& strings,
                                 bool& toMake) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        toMake = true;
        return {};
    }
    if (S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        toMake = true;
        return {};
    }
    toMake = false;
    return refusal(path, uid, false, strings);
}

std::string cacheHome(const LockRoots& roots, uid_t uid) {
    if (!roots.cache.empty()) {
        return roots.cache;
    }
    const passwd* user = ::getpwuid(uid);
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
        return {};
    }
    return withSlash(user->pw_dir) + ".cache";
}

}  // namespace

LockPlace chooseLockPlace(const std::string& dataDirectory, uid_t uid, const StringTable& strings,
                          const LockRoots& roots) {
    const std::string name = memoFolderName(dataDirectory);
    auto placeIn = [&](const std::string& folder, bool toMake) {
        const std::string base = withSlash(folder) + name;
        return LockPlace{base + ".lock", base + ".socket", {}, toMake ? folder : std::string()};
    };
    std::vector<std::string> problems;
    const std::string runtime = withSlash(roots.runtime) + std::to_string(uid);
    std::string problem = refusal(runtime, uid, true, strings);
    if (problem.empty()) {
        return placeIn(runtime, false);
    }
    problems.push_back(problem);
    std::vector<std::string> privateFolders{withSlash(roots.temporary) + "tacklet-" +
                                            std::to_string(uid)};
    if (const std::string cache = cacheHome(roots, uid); !cache.empty()) {
        privateFolders.push_back(withSlash(cache) + "tacklet");
    }
    for (const std::string& folder : privateFolders) {
        bool toMake = false;
        problem = privateFolderRefusal(folder, uid, strings, toMake);
        if (problem.empty()) {
            return placeIn(folder, toMake);
        }
        problems.push_back(problem);
    }
    std::string said;
    for (const std::string& p : problems) {
        said += (said.empty() ? "" : "; ") + p;
    }
    return {{}, {}, said, {}};
}

bool makeLockFolder(LockPlace& place, uid_t uid, const StringTable& strings) {
    if (place.folderToMake.empty()) {
        return true;
    }
    const std::string& folder = place.folderToMake;
    // The cache folder itself may not be there yet either.
    makeDirectories(folder.substr(0, folder.rfind('/') + 1));
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);  // whatever the umask
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    place.problem = refusal(folder, uid, false, strings);
    if (!place.problem.empty()) {
        place.lockPath.clear();
        place.socketPath.clear();
        return false;
    }
    place.folderToMake.clear();
    return true;
}

}  // namespace tacklet
