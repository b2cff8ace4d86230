/*
 * Finds a directory fit for the lock and the command socket by testing the runtime directory and
 * then the data directory. A test yields an empty string for a fit directory and a reason
 * otherwise; when neither fits, both reasons are returned joined. One runtime directory serves all
 * data directories of a user, so the names there carry a hash of the data directory's path.
 */
#include "core/app/lock_directory.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// The same directory reached by another path (a link) gives the same name.
std::string nameOf(const std::string& dataDirectory) {
    std::string real = dataDirectory;
    // When realpath fails, the path is hashed as it was given.
    if (char* r = ::realpath(dataDirectory.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : real) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // Eight characters of prefix, 16 hex digits and the ending zero take 25 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "tacklet-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

LockPlace chooseLockPlace(const std::string& dataDirectory, uid_t uid, const StringTable& strings,
                          const std::string& runtimeRoot) {
    const std::string runtime = withSlash(runtimeRoot) + std::to_string(uid);
    // No access at all for others here: 0700 passes, 0750 is refused.
    const std::string runtimeProblem = refusal(runtime, uid, S_IRWXG | S_IRWXO, strings);
    if (runtimeProblem.empty()) {
        const std::string base = withSlash(runtime) + nameOf(dataDirectory);
        return {base + ".lock", base + ".socket", {}};
    }
    // Others may read here but not write: 0755 passes, 0775 is refused.
    const std::string dataProblem = refusal(dataDirectory, uid, S_IWGRP | S_IWOTH, strings);
    if (dataProblem.empty()) {
        const std::string dir = withSlash(dataDirectory);
        return {dir + "tacklet.lock", dir + "tacklet.socket", {}};
    }
    return {{}, {}, runtimeProblem + "; " + dataProblem};
}

}  // namespace tacklet
