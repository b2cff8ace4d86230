#include "core/store/data_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <string_view>
#include <utility>

namespace tacklet {

std::string memoFolderName(const std::string& dataDirectory) {
    std::string real = dataDirectory;
    if (char* r = ::realpath(dataDirectory.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : real) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "tacklet-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool isSystemDirectory(const std::string& directory, uid_t uid) {
    std::string real;
    if (char* r = ::realpath(directory.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    struct stat st {};
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || st.st_uid != uid) {
        return true;
    }
    // Where packages and administrators put programs: root owns these too.
    static constexpr std::string_view kSystem[] = {"/bin",   "/boot",   "/etc", "/lib",  "/lib32",
                                                   "/lib64", "/libx32", "/opt", "/sbin", "/snap",
                                                   "/srv",   "/usr",    "/var"};
    if (real == "/") {
        return true;
    }
    for (std::string_view top : kSystem) {
        if (real.compare(0, top.size(), top) == 0 &&
            (real.size() == top.size() || real[top.size()] == '/')) {
            return true;
        }
    }
    return false;
}

std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome,
                                uid_t uid) {
    std::string own = withSlash(programDir);
    struct stat st {};
    // Any kind of file counts, a link to nothing too: it is the user's, and never replaced.
    if (::lstat((own + kDataFileName).c_str(), &st) == 0 && !isSystemDirectory(own, uid)) {
        return own;
    }
    std::string perUser = withSlash(dataHome) + "tacklet/";
    makeDirectories(perUser);
    return perUser;
}

std::string dataFileLeftBehind(const std::string& programDir, const std::string& dataDirectory,
                               uid_t uid) {
    const std::string own = withSlash(programDir);
    if (withSlash(dataDirectory) == own || !isSystemDirectory(own, uid)) {
        return {};
    }
    const std::string left = own + kDataFileName;
    struct stat st {};
    if (::lstat(left.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != uid ||
        ::lstat((withSlash(dataDirectory) + kDataFileName).c_str(), &st) == 0 || errno != ENOENT) {
        return {};
    }
    return left;
}

FileResult takeOverDataFile(const std::string& from, const std::string& dataDirectory) {
    const std::string fromDir = from.substr(0, from.rfind('/') + 1);
    for (const char* name : {kBackupFileName, kDataFileName}) {
        const std::string old = fromDir + name;
        std::string bytes;
        FileResult read = readWholeFile(old, bytes);
        if (!read.ok) {
            if (read.error == ENOENT && name == kBackupFileName) {
                continue;
            }
            return read;
        }
        if (FileResult written = writeFileSafely({withSlash(dataDirectory), name, ""}, bytes);
            !written.ok) {
            return written;
        }
        ::unlink(old.c_str());
    }
    return FileResult::success();
}

DataStore::DataStore(std::string directory) : directory_(withSlash(std::move(directory))) {}

namespace {

std::string copyName(const char* kind, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kDataFileName) + kind + stamp;
}

}  // namespace

std::string damagedCopyName(std::time_t when) {
    return copyName(".damaged-", when);
}

std::string conflictCopyName(std::time_t when) {
    return copyName(".conflict-", when);
}

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A name under which nothing exists yet: `base`, numbered when taken.
std::string freeName(const std::string& directory, const std::string& base) {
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
            std::lock_guard lock(mutex_);
            known_ = {true, false, {}};
            return loaded;
        }
        // Unreadable, not gone, or a link whose target is not there yet (a drive not
        // mounted): never write over it. A file that is there but cannot be read is kept
        // under a second name (a link needs no reading); a link to nothing, a FIFO or a
        // directory holds nothing to keep.
        {
            std::lock_guard lock(mutex_);
            refusal_ = loaded.file;
        }
        struct stat st {};
        if (::stat(dataPath().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            std::string name = freeName(directory_, damagedCopyName(now));
            if (::linkat(AT_FDCWD, dataPath().c_str(), AT_FDCWD, (directory_ + name).c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                loaded.keptAs = directory_ + name;
            }
        }
        return loaded;
    }
    loaded.exists = true;
    {
        std::lock_guard lock(mutex_);
        known_ = {true, true, bytes};
        encoding_ = encodingOf(bytes);
    }
    loaded.contents = readDataFile(std::move(bytes));
    if (loaded.contents.unreadLines() > 0) {
        // The copy is as private as the file it copies.
        std::string name = freeName(directory_, damagedCopyName(now));
        if (writeFileSafely({directory_, name, ""}, loaded.contents.bytes, permissions).ok) {
            loaded.keptAs = directory_ + name;
        }
    }
    return loaded;
}

bool DataStore::writesRefused() const {
    std::lock_guard lock(mutex_);
    return !refusal_.ok;
}

FileResult DataStore::save(std::span<const MemoRecord> records, std::time_t now) {
    bool turned = false;
    TextEncoding encoding = TextEncoding::Cp932;
    {
        std::lock_guard lock(mutex_);
        if (!refusal_.ok) {
            return refusal_;
        }
        turned = backupTurned_;
        encoding = unicodeChosen_ ? TextEncoding::Utf8 : encoding_;
    }
    std::string bytes = formatDataFile(records, encoding);
    encoding = encodingOf(bytes);
    FileResult result = writeFileSafely(
        {directory_, kDataFileName, turned ? std::string() : std::string(kBackupFileName)}, bytes,
        {}, [&](const std::string& replaced) {
            FileResult kept = keepOutsideVersion(replaced, now);
            if (kept.ok && encoding == TextEncoding::Utf8) {
                kept = keepClassicFile(replaced);
            }
            return kept;
        });
    if (result.ok) {
        std::lock_guard lock(mutex_);
        backupTurned_ = true;
        encoding_ = encoding;
        known_ = {true, true, std::move(bytes)};
        lastSaved_.assign(records.begin(), records.end());
        ++saves_;
    }
    return result;
}

FileResult DataStore::keepOutsideVersion(const std::string& replaced, std::time_t now) {
    Known expected = known();
    if (!expected.known) {
        return FileResult::success();
    }
    std::string current;
    FilePermissions permissions;
    if (FileResult read = readWholeFile(replaced, current, &permissions); !read.ok) {
        // Nothing there is nothing to keep; what cannot be read is never written over.
        return read.error == ENOENT ? FileResult::success() : read;
    }
    if (expected.exists && current == expected.bytes) {
        return FileResult::success();
    }
    const bool damaged = readDataFile(current).unreadLines() > 0;
    const std::string name =
        freeName(directory_, damaged ? damagedCopyName(now) : conflictCopyName(now));
    // A second name for the same file, as private as it is; a program still writing to it
    // finishes its version there. A copy where links cannot be made.
    if (::link(replaced.c_str(), (directory_ + name).c_str()) != 0) {
        FileResult copied = writeFileSafely({directory_, name, ""}, current, permissions);
        if (!copied.ok) {
            return copied;
        }
    }
    std::lock_guard lock(mutex_);
    kept_.push_back({directory_ + name, damaged});
    known_ = {true, true, std::move(current)};
    return FileResult::success();
}

FileResult DataStore::keepClassicFile(const std::string& replaced) {
    std::string current;
    FilePermissions permissions;
    if (FileResult read = readWholeFile(replaced, current, &permissions); !read.ok) {
        return read.error == ENOENT ? FileResult::success() : read;
    }
    if (encodingOf(current) == TextEncoding::Utf8) {
        return FileResult::success();
    }
    // The copy is as private as the file.
    return writeFileSafely({directory_, kClassicCopyName, ""}, current, permissions);
}

TextEncoding DataStore::encoding() const {
    std::lock_guard lock(mutex_);
    return unicodeChosen_ ? TextEncoding::Utf8 : encoding_;
}

void DataStore::keepAsUnicode() {
    std::lock_guard lock(mutex_);
    unicodeChosen_ = true;
}

DataStore::Known DataStore::known() const {
    std::lock_guard lock(mutex_);
    return known_;
}

void DataStore::adopt(const std::string& bytes) {
    Known previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::move(known_);
        known_ = {true, true, bytes};
        // Another program's version comes in its own encoding, as a file read at the start.
        encoding_ = encodingOf(bytes);
        unicodeChosen_ = false;
        // The backup now holds the memos as they were before; no save of this run replaces it.
        backupTurned_ = true;
        refusal_ = FileResult::success();
    }
    if (previous.known && previous.exists) {
        writeFileSafely({directory_, kBackupFileName, ""}, previous.bytes);
    }
}

std::vector<KeptVersion> DataStore::takeKeptVersions() {
    std::lock_guard lock(mutex_);
    return std::exchange(kept_, {});
}

std::uint64_t DataStore::saveCount() const {
    std::lock_guard lock(mutex_);
    return saves_;
}

std::vector<MemoRecord> DataStore::lastSavedRecords() const {
    std::lock_guard lock(mutex_);
    return lastSaved_;
}

void DataStore::removeStaleTemporaries() const {
    tacklet::removeStaleTemporaries(directory_, kDataFileName);
    tacklet::removeStaleTemporaries(directory_, kBackupFileName);
}

}  // namespace tacklet
