#include "core/store/data_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tacklet {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

}  // namespace

std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome) {
    std::string own = withSlash(programDir);
    if (::access(own.c_str(), W_OK) == 0) {
        return own;
    }
    std::string perUser = withSlash(dataHome) + "tacklet/";
    makeDirectories(perUser);
    return perUser;
}

DataStore::DataStore(std::string directory) : directory_(withSlash(std::move(directory))) {}

std::string damagedCopyName(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kDataFileName) + ".damaged-" + stamp;
}

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A name under which nothing exists yet: the damaged name, numbered when taken.
std::string freeDamagedName(const std::string& directory, std::time_t now) {
    std::string base = damagedCopyName(now);
    std::string name = base;
    for (int n = 2; exists(directory + name); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

}  // namespace

DataStore::Loaded DataStore::load(std::time_t now) {
    Loaded loaded;
    std::string bytes;
    FilePermissions permissions;
    loaded.file = readWholeFile(dataPath(), bytes, &permissions);
    if (!loaded.file.ok) {
        loaded.exists = loaded.file.error != ENOENT;
        if (!loaded.exists) {
            loaded.file = FileResult::success();
            return loaded;
        }
        // Unreadable, not gone, or a link whose target is not there yet (a drive not
        // mounted): never write over it. A file that is there but cannot be read is kept
        // under a second name (a link needs no reading); a link to nothing, a FIFO or a
        // directory holds nothing to keep.
        refusal_ = loaded.file;
        struct stat st {};
        if (::stat(dataPath().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            std::string name = freeDamagedName(directory_, now);
            if (::linkat(AT_FDCWD, dataPath().c_str(), AT_FDCWD, (directory_ + name).c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                loaded.keptAs = directory_ + name;
            }
        }
        return loaded;
    }
    loaded.exists = true;
    loaded.contents = readDataFile(std::move(bytes));
    if (loaded.contents.unreadLines() > 0) {
        // The copy is as private as the file it copies.
        std::string name = freeDamagedName(directory_, now);
        if (writeFileSafely({directory_, name, ""}, loaded.contents.bytes, permissions).ok) {
            loaded.keptAs = directory_ + name;
        }
    }
    return loaded;
}

FileResult DataStore::save(std::span<const MemoRecord> records) {
    if (!refusal_.ok) {
        return refusal_;
    }
    FileResult result = writeFileSafely(
        {directory_, kDataFileName, backupTurned_ ? std::string() : std::string(kBackupFileName)},
        formatDataFile(records));
    if (result.ok) {
        backupTurned_ = true;
    }
    return result;
}

void DataStore::removeStaleTemporaries() const {
    tacklet::removeStaleTemporaries(directory_, kDataFileName);
    tacklet::removeStaleTemporaries(directory_, kBackupFileName);
}

}  // namespace tacklet
