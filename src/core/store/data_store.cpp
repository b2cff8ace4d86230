#include "core/store/data_store.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <memory>

#include <string_view>
#include <utility>

#include "core/platform/posix_path.h"
#include "core/store/memo_merge.h"

namespace tacklet {

namespace {

// `path` as realpath() gives it, or will once it is there: the part that is there resolved,
// the rest put after it as written.
std::string resolvedPath(const std::string& path) {
    std::vector<std::string> missing;  // the last first
    std::string there = path;
    for (;;) {
        while (there.size() > 1 && there.back() == '/') {
            there.pop_back();
        }
        if (std::optional<std::string> resolved = realPath(there)) {
            std::string real = std::move(*resolved);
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

}  // namespace

std::string memoFolderName(const std::string& dataDirectory) {
    // The same before the folder is made as after.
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

bool isSystemDirectory(const std::string& directory, uid_t uid) {
    const std::string real = realPath(directory).value_or(std::string());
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
    return withSlash(dataHome) + "tacklet/";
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

TextEncoding dataFileEncoding(const std::string& directory) {
    std::string bytes;
    const FileResult read = readWholeFile(withSlash(directory) + kDataFileName, bytes);
    if (!read.ok) {
        return read.error == ENOENT ? TextEncoding::Utf8 : TextEncoding::Cp932;
    }
    return encodingOf(bytes);
}

FileResult takeOverDataFile(const std::string& from, const std::string& dataDirectory) {
    const std::string fromDir = from.substr(0, from.rfind('/') + 1);
    makeDirectories(withSlash(dataDirectory));
    for (const char* name : {kBackupFileName, kDataFileName}) {
        const std::string old = fromDir + name;
        std::string bytes;
        FileResult read = readWholeFile(old, bytes);
        if (!read.ok) {
            if (read.error == ENOENT && std::string_view(name) == kBackupFileName) {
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

namespace {

// What a save's check before replacing says when the file changed again since it was looked
// at: look again. Never leaves the store.
constexpr int kChangedMeanwhile = -100;
// The versions written since the last one shared are remembered, as the other side may have
// built on any of them: in a burst of saves, on one of many saves ago. How many records they
// may hold together, and how many of the latest stay whatever they hold.
constexpr std::size_t kWrittenRecordsKept = std::size_t{1} << 17;
constexpr std::size_t kLatestWrittenKept = 16;

// Over what they may hold, the second oldest goes, again and again. The other side built on
// one of the first (the sync went off soon after) or on one of the latest (it is slow); and a
// merge against a version older than the one it built on loses nothing this side made since.
void keepWithinBounds(std::vector<std::vector<MemoRecord>>& versions) {
    std::size_t records = 0;
    for (const std::vector<MemoRecord>& v : versions) {
        records += v.size();
    }
    while (records > kWrittenRecordsKept && versions.size() > kLatestWrittenKept + 1) {
        records -= versions[1].size();
        versions.erase(versions.begin() + 1);
    }
}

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

// Where the kernel has no chance to give, the name's number still keeps copies apart.
unsigned chance() {
    unsigned value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        value = static_cast<unsigned>(::getpid()) * 2654435761u;
    }
    return value;
}

// What identifies a file's contents without reading it. The change time too: a sync tool
// that writes in place may set the modification time back to its source's.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

}  // namespace

std::string machineName() {
    char host[256] = {};
    std::string name;
    if (::gethostname(host, sizeof host - 1) == 0) {
        name = host;
    }
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '-' && c != '_') {
            c = '_';
        }
    }
    if (name.size() > 64) {
        name.resize(64);
    }
    return name.empty() ? std::string("host") : name;
}

std::string keptCopyName(std::string_view kind, std::time_t when, const std::string& machine,
                         unsigned chance) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char part[8];
    std::snprintf(part, sizeof part, "%04x", chance & 0xFFFFu);
    return std::string(kDataFileName) + "." + std::string(kind) + "-" + stamp + "-" + machine +
           "-" + part;
}

DataStore::DataStore(std::string directory, std::string stateDirectory)
    : directory_(withSlash(std::move(directory))),
      stateDirectory_(stateDirectory.empty() ? std::string()
                                             : withSlash(std::move(stateDirectory))),
      machine_(machineName()) {}

std::string DataStore::sharedVersionPath() const {
    if (stateDirectory_.empty()) {
        return {};
    }
    return stateDirectory_ + memoFolderName(directory_) + kSharedVersionSuffix;
}

std::string DataStore::freeCopyName(std::string_view kind, std::time_t now) const {
    return freeName(directory_, keptCopyName(kind, now, machine_, chance()));
}

DataStore::Loaded DataStore::load(std::time_t now) {
    {
        // What the data file is at the start is what it may stay for the run.
        std::lock_guard lock(mutex_);
        startSeen_ = true;
        struct stat st {};
        if (::lstat(dataPath().c_str(), &st) == 0) {
            linkAtStart_ = S_ISLNK(st.st_mode);
            if (linkAtStart_) {
                targetAtStart_ = realPath(dataPath()).value_or(std::string());
            } else {
                ownerAtStart_ = st.st_uid;
            }
        }
    }
    Loaded loaded;
    std::string bytes;
    FilePermissions permissions;
    loaded.file = readWholeFile(dataPath(), bytes, &permissions);
    if (!loaded.file.ok) {
        loaded.exists = loaded.file.error != ENOENT;
        if (!loaded.exists) {
            loaded.file = FileResult::success();
            std::lock_guard lock(mutex_);
            knownFile_ = {true, false, {}};
            // A file made anew holds any character from the start: only a classic file that
            // is already there keeps to code page 932.
            encoding_ = TextEncoding::Utf8;
        } else {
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
                std::string name = freeCopyName(kDamagedKind, now);
                if (::linkat(AT_FDCWD, dataPath().c_str(), AT_FDCWD, (directory_ + name).c_str(),
                             AT_SYMLINK_FOLLOW) == 0) {
                    loaded.keptAs = directory_ + name;
                }
            }
        }
    } else {
        loaded.exists = true;
        {
            std::lock_guard lock(mutex_);
            knownFile_ = {true, true, bytes};
            encoding_ = encodingOf(bytes);
        }
        loaded.contents = readDataFile(std::move(bytes));
        if (loaded.contents.unreadLines() > 0) {
            // The copy is as private as the file it copies.
            std::string name = freeCopyName(kDamagedKind, now);
            if (writeFileSafely({directory_, name, ""}, loaded.contents.bytes, permissions).ok) {
                loaded.keptAs = directory_ + name;
            }
        }
    }
    // What the last run kept as it ended, said once.
    if (!stateDirectory_.empty()) {
        const std::string toTell = stateDirectory_ + memoFolderName(directory_) + kToTellSuffix;
        std::string lines;
        if (readWholeFile(toTell, lines).ok) {
            for (std::size_t at = 0; at < lines.size();) {
                std::size_t end = lines.find('\n', at);
                end = end == std::string::npos ? lines.size() : end;
                if (end > at) {
                    loaded.keptAtTheEnd.push_back(lines.substr(at, end - at));
                }
                at = end + 1;
            }
            ::unlink(toTell.c_str());
        }
    }
    // The version shared with the other side, as the last run left it; else the one found.
    // Read as memos only when another version comes to be merged.
    std::string stored;
    const std::string sharedPath = sharedVersionPath();
    const bool kept = !sharedPath.empty() && readWholeFile(sharedPath, stored).ok &&
                      readDataFile(stored).unreadLines() == 0;
    std::lock_guard lock(mutex_);
    writtenSince_.clear();
    foundBytes_.reset();
    sharedKept_ = kept;
    if (kept) {
        if (stored != loaded.contents.bytes) {
            foundBytes_ = loaded.contents.bytes;
        }
        sharedBytes_ = std::move(stored);
    } else {
        sharedBytes_ = loaded.contents.bytes;
    }
    return loaded;
}

bool DataStore::writesRefused() const {
    std::lock_guard lock(mutex_);
    return !refusal_.ok;
}

FileResult DataStore::outsideFileProblem() const {
    bool linkAtStart = false;
    std::string targetAtStart;
    uid_t ownerAtStart = static_cast<uid_t>(-1);
    {
        std::lock_guard lock(mutex_);
        if (!startSeen_) {
            return FileResult::success();
        }
        linkAtStart = linkAtStart_;
        targetAtStart = targetAtStart_;
        ownerAtStart = ownerAtStart_;
    }
    struct stat st {};
    if (::lstat(dataPath().c_str(), &st) != 0) {
        return FileResult::success();
    }
    if (S_ISLNK(st.st_mode)) {
        // The user's own link stays followed; one that takes its place, or a new one, is not:
        // a sync tool may have brought it from someone else.
        const std::string target = realPath(dataPath()).value_or(std::string());
        if (!linkAtStart || (!targetAtStart.empty() && target != targetAtStart)) {
            return FileResult::failure(dataPath(), kLinkAppeared);
        }
        return FileResult::success();
    }
    if (st.st_uid != ::geteuid() && st.st_uid != ownerAtStart) {
        return FileResult::failure(dataPath(), kAnotherUsersFile);
    }
    return FileResult::success();
}

struct DataStore::Outside {
    FileResult read;  // a failure: the file is there and cannot be read, and is not written over
    Stamp looked;     // the file as it was just before it was read
    std::unique_ptr<WritesSince> writes;  // since just before it was read
    bool exists = false;
    std::string found;
    FilePermissions permissions;
    enum class Kind { None, Merged, Damaged } kind = Kind::None;
    std::vector<MemoRecord> theirs;
    MemoMerge merge;
    bool emptied = false;  // theirs removes every memo given
};

DataStore::Outside DataStore::lookOutside(std::span<const MemoRecord> records, bool last) {
    Outside outside;
    const KnownFile expected = knownFile();
    outside.writes = std::make_unique<WritesSince>(dataPath());
    outside.looked = stampOf(dataPath());
    FileResult read = readWholeFile(dataPath(), outside.found, &outside.permissions);
    if (!read.ok) {
        // Nothing there is nothing to keep; what cannot be read is never written over.
        if (read.error != ENOENT && expected.seen) {
            outside.read = read;
        }
        return outside;
    }
    outside.exists = true;
    if (!expected.seen || (expected.exists && outside.found == expected.bytes)) {
        return outside;
    }
    DataFileView view = readDataFile(outside.found);
    // Half written, or still being written in place: its writer finishes it in the copy kept.
    // So too, at a save's last look, a version written to as it was read: it may be half of
    // one, and merged, the memos it lacks would go.
    if (view.unreadLines() > 0 || !endsWhole(outside.found) ||
        openForWritingElsewhere(dataPath()) || (last && outside.writes->seen())) {
        outside.kind = Outside::Kind::Damaged;
        return outside;
    }
    outside.kind = Outside::Kind::Merged;
    outside.theirs = view.memoRecords();
    const std::vector<std::vector<MemoRecord>> versions = sharedVersions();
    outside.merge =
        mergeMemos(versions[chooseBase(versions, outside.theirs)], records, outside.theirs);
    outside.emptied = outside.theirs.empty() && !records.empty();
    return outside;
}

FileResult DataStore::save(std::span<const MemoRecord> records, std::time_t now) {
    bool turned = false;
    TextEncoding encoding = TextEncoding::Cp932;
    bool classic = false;
    std::vector<MemoRecord> order;
    {
        std::lock_guard lock(mutex_);
        if (!refusal_.ok) {
            return refusal_;
        }
        turned = backupTurned_;
        classic = encoding_ == TextEncoding::Cp932;
        encoding = unicodeChosen_ ? TextEncoding::Utf8 : encoding_;
        order = mergeOrder_;
    }
    if (FileResult problem = outsideFileProblem(); !problem.ok) {
        return problem;
    }
    // The per-user folder comes with the first file written into it.
    makeDirectories(directory_);
    if (dailyCopies_) {
        if (FileResult copied = dailyCopies_->beforeSave(dataPath(), now); !copied.ok) {
            std::lock_guard lock(mutex_);
            dailyCopyProblem_ = copied;
        }
    }
    // The first save of a run keeps the file as the run found it, unless that file lost every
    // memo the backup still holds.
    std::string backup = turned ? std::string() : std::string(kBackupFileName);
    if (!turned) {
        const KnownFile found = knownFile();
        std::string previous;
        if (found.seen && found.exists && readDataFile(found.bytes).records.empty() &&
            readWholeFile(directory_ + kBackupFileName, previous).ok &&
            !readDataFile(previous).records.empty()) {
            backup.clear();
        }
    }
    Outside outside;
    std::string bytes;
    FileResult result;
    bool unchanged = false;
    std::span<const MemoRecord> written = records;
    for (int attempt = 0;; ++attempt) {
        const bool lastAttempt = attempt >= 4;
        outside = lookOutside(records, lastAttempt);
        if (!outside.read.ok) {
            return outside.read;
        }
        TextEncoding writing = encoding;
        written = records;
        if (outside.kind == Outside::Kind::Merged) {
            written = outside.merge.records;
            // Merged, the memos keep to UTF-8 where either side did.
            if (encodingOf(outside.found) == TextEncoding::Utf8) {
                writing = TextEncoding::Utf8;
            }
        } else if (!order.empty() && sameMemos(order, {records.begin(), records.end()})) {
            written = order;
        }
        bytes = formatDataFile(written, writing);
        // The file holds these very memos already: writing it again would only tell a sync
        // tool of a change that is none, and against a version on its way from another machine
        // make a conflict of it.
        if (outside.kind == Outside::Kind::None && outside.exists && bytes == outside.found) {
            unchanged = true;
            result = FileResult::success();
            break;
        }
        const bool switching = classic && encodingOf(bytes) == TextEncoding::Utf8;
        // Over another program's version, the backup is the memos as they were just before.
        const bool merging = outside.kind == Outside::Kind::Merged;
        result = writeFileSafely(
            {directory_, kDataFileName, merging ? std::string() : backup}, bytes, {},
            [&](const std::string& replaced) {
                // The version looked at is the one replaced, or it is looked at again. The file
                // as it was before the read, not after the question whether anyone still
                // writes it: a version written in place may have been half way through as it
                // was read and finished by then, and the half would be merged as a version.
                // A write since, even one that left the file as it was read (empty, say,
                // as a writer in place that truncates it), is looked at again too. A version
                // still being written is kept as it is, whatever its writer does meanwhile.
                if (!lastAttempt && outside.kind != Outside::Kind::Damaged &&
                    outside.writes->seen()) {
                    return FileResult::failure(replaced, kChangedMeanwhile);
                }
                if (!lastAttempt && !(stampOf(replaced) == outside.looked)) {
                    std::string now;
                    const FileResult again = readWholeFile(replaced, now);
                    if (again.ok != outside.exists || now != outside.found) {
                        return FileResult::failure(replaced, kChangedMeanwhile);
                    }
                }
                if (outside.kind == Outside::Kind::Damaged) {
                    if (FileResult kept = keepDamagedVersion(replaced, outside.found, now);
                        !kept.ok) {
                        return kept;
                    }
                }
                if (outside.emptied) {
                    if (FileResult kept = keepCopy(KeptVersion::Kind::Emptied, records, now);
                        !kept.ok) {
                        return kept;
                    }
                }
                return switching ? keepClassicFile(replaced) : FileResult::success();
            });
        if (result.ok || result.error != kChangedMeanwhile) {
            break;
        }
    }
    if (!result.ok) {
        return result;
    }
    if (unchanged) {
        // Saved all the same: the disk holds these memos.
        std::lock_guard lock(mutex_);
        knownFile_ = {true, true, bytes};
        lastSaved_.assign(written.begin(), written.end());
        ++saves_;
        return result;
    }
    if (outside.kind == Outside::Kind::Merged) {
        if (const KnownFile before = knownFile(); before.seen && before.exists) {
            if (FileResult backup =
                    writeFileSafely({directory_, kBackupFileName, ""}, before.bytes);
                !backup.ok) {
                std::lock_guard lock(mutex_);
                backupProblem_ = backup;
            }
        }
    }
    std::string shared;
    bool keepShared = false;
    {
        std::lock_guard lock(mutex_);
        backupTurned_ = true;
        encoding_ = encodingOf(bytes);
        knownFile_ = {true, true, bytes};
        lastSaved_.assign(written.begin(), written.end());
        ++saves_;
        if (outside.kind == Outside::Kind::Merged) {
            sharedBytes_ = outside.found;
            foundBytes_.reset();
            sharedKept_ = false;
            writtenSince_.clear();
            mergedOnSave_ = MergedOnSave{{records.begin(), records.end()},
                                         lastSaved_,
                                         outside.merge.changedOnBoth,
                                         outside.merge.keptOverRemoval};
        }
        if (written.data() != order.data() && mergeOrder_ == order) {
            mergeOrder_.clear();
        }
        writtenSince_.push_back(lastSaved_);
        keepWithinBounds(writtenSince_);
        if (!sharedKept_ && !stateDirectory_.empty()) {
            shared = sharedBytes_;
            keepShared = true;
        }
        sharedKept_ = true;
    }
    if (keepShared) {
        writeSharedVersion(shared);
    }
    return result;
}

void DataStore::writeSharedVersion(const std::string& bytes) {
    // The state folder is made only when something is first kept there.
    makeDirectories(stateDirectory_);
    writeFileSafely({stateDirectory_, memoFolderName(directory_) + kSharedVersionSuffix, ""},
                    bytes);
}

FileResult DataStore::keepDamagedVersion(const std::string& replaced, const std::string& found,
                                         std::time_t now) {
    const std::string name = freeCopyName(kDamagedKind, now);
    // A second name for the same file, as private as it is; a program still writing to it
    // finishes its version there. A copy where links cannot be made.
    if (::link(replaced.c_str(), (directory_ + name).c_str()) != 0) {
        struct stat st {};
        FilePermissions permissions;
        if (::stat(replaced.c_str(), &st) == 0) {
            permissions = {static_cast<mode_t>(st.st_mode & 0777), st.st_gid};
        }
        FileResult copied = writeFileSafely({directory_, name, ""}, found, permissions);
        if (!copied.ok) {
            return copied;
        }
    }
    std::lock_guard lock(mutex_);
    kept_.push_back({directory_ + name, KeptVersion::Kind::Damaged});
    return FileResult::success();
}

FileResult DataStore::keepClassicFile(const std::string& replaced) {
    // Kept once, at the switch: the memos as they were then, never another machine's later.
    if (exists(directory_ + kClassicCopyName)) {
        struct stat st {};
        if (::stat((directory_ + kClassicCopyName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return FileResult::failure(directory_ + kClassicCopyName,
                                       S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile);
        }
        return FileResult::success();
    }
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

bool DataStore::keepsClassicCopy() const {
    const KnownFile file = knownFile();
    return file.seen && file.exists && encodingOf(file.bytes) == TextEncoding::Cp932 &&
           encoding() == TextEncoding::Cp932 && !exists(directory_ + kClassicCopyName);
}

DataStore::KnownFile DataStore::knownFile() const {
    std::lock_guard lock(mutex_);
    return knownFile_;
}

std::vector<std::vector<MemoRecord>> DataStore::sharedVersions() const {
    std::string shared;
    std::optional<std::string> found;
    std::vector<std::vector<MemoRecord>> versions(1);
    {
        std::lock_guard lock(mutex_);
        shared = sharedBytes_;
        found = foundBytes_;
        versions.insert(versions.end(), writtenSince_.begin(), writtenSince_.end());
    }
    versions[0] = parseDataFile(shared).records;
    // The file found at the start, when it was not the one shared: what this side last wrote.
    if (found) {
        versions.insert(versions.begin() + 1, parseDataFile(*found).records);
    }
    return versions;
}

void DataStore::adopt(const std::string& bytes) {
    adopt(bytes, parseDataFile(bytes).records, false);
}

void DataStore::adopt(const std::string& bytes, std::vector<MemoRecord> order, bool merged) {
    KnownFile previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::move(knownFile_);
        knownFile_ = {true, true, bytes};
        const TextEncoding incoming = encodingOf(bytes);
        if (!merged) {
            // Another program's version comes in its own encoding, as a file read at the start.
            encoding_ = incoming;
            unicodeChosen_ = false;
        } else if (incoming == TextEncoding::Utf8) {
            // Merged, the memos keep to UTF-8 where either side did.
            encoding_ = TextEncoding::Utf8;
        }
        mergeOrder_ = std::move(order);
        // The backup now holds the memos as they were before; no save of this run replaces it.
        backupTurned_ = true;
        refusal_ = FileResult::success();
        sharedBytes_ = bytes;
        foundBytes_.reset();
        sharedKept_ = false;
        writtenSince_.clear();
    }
    if (previous.seen && previous.exists) {
        if (FileResult backup = writeFileSafely({directory_, kBackupFileName, ""}, previous.bytes);
            !backup.ok) {
            std::lock_guard lock(mutex_);
            backupProblem_ = backup;
        }
    }
}

std::optional<MergedOnSave> DataStore::takeMergedOnSave() {
    std::lock_guard lock(mutex_);
    return std::exchange(mergedOnSave_, std::nullopt);
}

FileResult DataStore::keepCopy(KeptVersion::Kind kind, std::span<const MemoRecord> records,
                               std::time_t now) {
    const std::string_view name = kind == KeptVersion::Kind::Damaged   ? kDamagedKind
                                  : kind == KeptVersion::Kind::Emptied ? kEmptiedKind
                                                                       : kTypedKind;
    const std::string file = freeCopyName(name, now);
    FileResult written =
        writeFileSafely({directory_, file, ""}, formatDataFile(records, encoding()));
    if (!written.ok) {
        return written;
    }
    if (kind == KeptVersion::Kind::Typed && !stateDirectory_.empty()) {
        const std::string toTell = memoFolderName(directory_) + kToTellSuffix;
        std::string lines;
        readWholeFile(stateDirectory_ + toTell, lines);
        makeDirectories(stateDirectory_);
        writeFileSafely({stateDirectory_, toTell, ""}, lines + directory_ + file + "\n");
    }
    std::lock_guard lock(mutex_);
    kept_.push_back({directory_ + file, kind});
    return written;
}

std::vector<KeptVersion> DataStore::takeKeptVersions() {
    std::lock_guard lock(mutex_);
    return std::exchange(kept_, {});
}

FileResult DataStore::takeBackupProblem() {
    std::lock_guard lock(mutex_);
    return std::exchange(backupProblem_, FileResult::success());
}

std::uint64_t DataStore::saveCount() const {
    std::lock_guard lock(mutex_);
    return saves_;
}

void DataStore::keepDailyCopiesIn(std::string directory) {
    std::lock_guard lock(mutex_);
    dailyCopies_.emplace(withSlash(std::move(directory)));
}

FileResult DataStore::takeDailyCopyProblem() {
    std::lock_guard lock(mutex_);
    return std::exchange(dailyCopyProblem_, FileResult::success());
}

void DataStore::removeStaleTemporaries() const {
    for (const char* name : {kDataFileName, kBackupFileName, kClassicCopyName}) {
        tacklet::removeStaleTemporaries(directory_, name);
    }
    for (std::string_view kind : {kDamagedKind, kEmptiedKind, kTypedKind}) {
        removeStaleTemporariesOf(directory_,
                                 std::string(kDataFileName) + "." + std::string(kind) + "-");
    }
    if (!stateDirectory_.empty()) {
        for (const char* suffix : {kSharedVersionSuffix, kToTellSuffix}) {
            tacklet::removeStaleTemporaries(stateDirectory_, memoFolderName(directory_) + suffix);
        }
    }
}

}  // namespace tacklet
