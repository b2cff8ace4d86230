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

// A folder of the user's own, made for the user alone when missing; one the user made open to
// others is closed again.
std::string privateFolder(const std::string& path, uid_t uid, const StringTable& strings) {
    if (::mkdir(path.c_str(), 0700) == 0) {
        ::chmod(path.c_str(), 0700);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(path.c_str(), 0700);
    }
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
    auto placeIn = [&](const std::string& folder) {
        const std::string base = withSlash(folder) + name;
        return LockPlace{base + ".lock", base + ".socket", {}};
    };
    std::vector<std::string> problems;
    const std::string runtime = withSlash(roots.runtime) + std::to_string(uid);
    std::string problem = refusal(runtime, uid, true, strings);
    if (problem.empty()) {
        return placeIn(runtime);
    }
    problems.push_back(problem);
    const std::string temporary = withSlash(roots.temporary) + "tacklet-" + std::to_string(uid);
    problem = privateFolder(temporary, uid, strings);
    if (problem.empty()) {
        return placeIn(temporary);
    }
    problems.push_back(problem);
    if (const std::string cache = cacheHome(roots, uid); !cache.empty()) {
        makeDirectories(withSlash(cache));
        const std::string folder = withSlash(cache) + "tacklet";
        problem = privateFolder(folder, uid, strings);
        if (problem.empty()) {
            return placeIn(folder);
        }
        problems.push_back(problem);
    }
    std::string said;
    for (const std::string& p : problems) {
        said += (said.empty() ? "" : "; ") + p;
    }
    return {{}, {}, said};
}

}  // namespace tacklet
