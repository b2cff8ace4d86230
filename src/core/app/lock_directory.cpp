#include "core/app/lock_directory.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {

namespace {

// Why `path` is no directory of the user's that nobody else may change, or nothing.
// `othersBits`: the permission bits that others must not have.
std::string refusal(const std::string& path, uid_t uid, mode_t othersBits,
                    const StringTable& strings) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return path + ": " + errorText(errno, strings);
    }
    if (!S_ISDIR(st.st_mode)) {
        return path + ": " + strings.text(IDS_LOCK_NOT_A_DIRECTORY);
    }
    if (st.st_uid != uid) {
        return path + ": " + strings.text(IDS_LOCK_ANOTHER_USERS);
    }
    if ((st.st_mode & othersBits) != 0) {
        return path + ": " + strings.text(IDS_LOCK_OPEN_TO_OTHERS);
    }
    return {};
}

// `path` as realpath() gives it, or will once it is there: the part that is there resolved,
// the rest put after it as written.
std::string resolvedPath(const std::string& path) {
    std::vector<std::string> missing;  // the last first
    std::string there = path;
    for (;;) {
        while (there.size() > 1 && there.back() == '/') {
            there.pop_back();
        }
        if (char* r = ::realpath(there.c_str(), nullptr)) {
            std::string real = r;
            std::free(r);
            for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
                if (*name == "..") {
                    real.erase(std::max<std::size_t>(real.rfind('/'), 1));
                } else if (!name->empty() && *name != ".") {
                    real = withSlash(real) + *name;
                }
            }
            return real;
        }
        const std::size_t slash = there.rfind('/');
        if (slash == std::string::npos || there == "/") {
            return path;
        }
        missing.push_back(there.substr(slash + 1));
        there.erase(slash == 0 ? 1 : slash);
    }
}

// The same directory reached by another path (a link) gives the same name, before it is made
// as after.
std::string nameOf(const std::string& dataDirectory) {
    const std::string real = resolvedPath(dataDirectory);
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : real) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "tacklet-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// Others may read the data directory that holds the lock, not write to it.
constexpr mode_t kDataOthersBits = S_IWGRP | S_IWOTH;

}  // namespace

LockPlace chooseLockPlace(const std::string& dataDirectory, uid_t uid, const StringTable& strings,
                          const std::string& runtimeRoot) {
    const std::string runtime = withSlash(runtimeRoot) + std::to_string(uid);
    const std::string runtimeProblem = refusal(runtime, uid, S_IRWXG | S_IRWXO, strings);
    if (runtimeProblem.empty()) {
        const std::string base = withSlash(runtime) + nameOf(dataDirectory);
        return {base + ".lock", base + ".socket", {}, {}};
    }
    const std::string dir = withSlash(dataDirectory);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 && errno == ENOENT) {
        return {dir + "tacklet.lock", dir + "tacklet.socket", {}, dir};
    }
    const std::string dataProblem = refusal(dataDirectory, uid, kDataOthersBits, strings);
    if (dataProblem.empty()) {
        return {dir + "tacklet.lock", dir + "tacklet.socket", {}, {}};
    }
    return {{}, {}, runtimeProblem + "; " + dataProblem, {}};
}

bool makeLockFolder(LockPlace& place, uid_t uid, const StringTable& strings) {
    if (place.folderToMake.empty()) {
        return true;
    }
    makeDirectories(place.folderToMake);
    place.problem = refusal(place.folderToMake, uid, kDataOthersBits, strings);
    if (!place.problem.empty()) {
        place.lockPath.clear();
        place.socketPath.clear();
        return false;
    }
    place.folderToMake.clear();
    return true;
}

}  // namespace tacklet
