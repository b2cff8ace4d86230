#include "core/store/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "core/platform/file_descriptor.h"
#include "core/platform/posix_path.h"

namespace tacklet {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A failure for what `st` describes, unless it is a regular file.
FileResult regularFileOnly(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return FileResult::failure(path, EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        return FileResult::failure(path, kNotARegularFile);
    }
    return FileResult::success();
}

// The file that a write to a name replaces.
struct Destination {
    std::string path;  // the name itself, or the file its links end at
    bool exists = false;
    FilePermissions permissions;
};

// Only a missing file or a regular one, reached through any number of links, can be written:
// replacing a link would leave the file it points to behind, stale.
FileResult findDestination(const std::string& path, Destination& found) {
    found = {path, false, {}};
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT ? FileResult::success() : FileResult::failure(path, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        const std::optional<std::string> real = realPath(path);
        if (!real || ::stat(real->c_str(), &st) != 0) {
            return FileResult::failure(path, errno == ENOENT ? kLinkTargetMissing : errno);
        }
        found.path = *real;
    }
    if (FileResult regular = regularFileOnly(path, st); !regular.ok) {
        return regular;
    }
    found.exists = true;
    found.permissions = {static_cast<mode_t>(st.st_mode & 0777), st.st_gid};
    return FileResult::success();
}

// Gives a new file `wanted`, never more. Where the file cannot have the wanted group, its
// group gets nothing: that group is not the one the user gave the file to.
bool applyPermissions(int fd, const FilePermissions& wanted) {
    mode_t mode = wanted.mode & 0777;
    if (wanted.group != static_cast<gid_t>(-1)) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            return false;
        }
        if (st.st_gid != wanted.group && ::fchown(fd, static_cast<uid_t>(-1), wanted.group) != 0) {
            mode &= ~static_cast<mode_t>(0070);
        }
    }
    return ::fchmod(fd, mode) == 0;
}

// Creates a new temporary file beside `path`, writes and flushes it. Returns its name.
FileResult writeTemporary(const std::string& path, std::string_view bytes,
                          const FilePermissions& permissions, std::string& tempPath) {
    std::string pattern = path + std::string(kTemporaryMark) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return FileResult::failure(path, errno);
    }
    tempPath.assign(name.data());
    int error = 0;
    if (!applyPermissions(fd.get(), permissions) || !writeAll(fd.get(), bytes) ||
        ::fsync(fd.get()) != 0) {
        error = errno;
    }
    if (fd.close() != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(tempPath.c_str());
        return FileResult::failure(path, error);
    }
    return FileResult::success();
}

// Makes `backup` a copy of the old file without ever leaving `backup` half written, and
// returns the directory it was put in. Failures are not fatal to a save: the data file itself
// is what must not be lost.
std::string turnOverBackup(const Destination& old, const std::string& backup) {
    Destination place;
    // A backup name that is a link is written through too; a link to nothing or a FIFO stays.
    if (!old.exists || !findDestination(backup, place).ok) {
        return {};
    }
    std::string linkName = place.path + std::string(kTemporaryMark) + std::to_string(::getpid());
    ::unlink(linkName.c_str());
    if (::link(old.path.c_str(), linkName.c_str()) != 0) {
        // No hard links here, or the backup is on another file system: copy instead.
        std::string bytes;
        std::string copyName;
        if (!readWholeFile(old.path, bytes).ok ||
            !writeTemporary(place.path, bytes, old.permissions, copyName).ok) {
            return {};
        }
        linkName = copyName;
    }
    if (::rename(linkName.c_str(), place.path.c_str()) != 0) {
        ::unlink(linkName.c_str());
        return {};
    }
    return directoryOf(place.path);
}

// Temporary files beside files whose names start with `prefix`: a file's name, the mark, and
// what makes it unique; with `anyName`, any name that starts so.
void removeTemporariesBeside(const std::string& path, bool anyName = false) {
    std::string directory = directoryOf(path);
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix =
        path.substr(directory.size()) + (anyName ? std::string() : std::string(kTemporaryMark));
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
            (!anyName || name.find(kTemporaryMark, prefix.size()) != std::string_view::npos)) {
            stale.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const auto& name : stale) {
        ::unlink((directory + name).c_str());
    }
}

}  // namespace

FileResult writeFileSafely(
    const SafeWrite& target, std::string_view bytes, const FilePermissions& newFile,
    const std::function<FileResult(const std::string& replaced)>& beforeReplace) {
    Destination destination;
    if (auto found = findDestination(target.directory + target.fileName, destination); !found.ok) {
        return found;
    }
    std::string tempPath;
    if (auto written =
            writeTemporary(destination.path, bytes,
                           destination.exists ? destination.permissions : newFile, tempPath);
        !written.ok) {
        return written;
    }
    if (beforeReplace) {
        if (FileResult asked = beforeReplace(destination.path); !asked.ok) {
            ::unlink(tempPath.c_str());
            return asked;
        }
    }
    std::string backupDirectory;
    if (!target.backupName.empty()) {
        backupDirectory = turnOverBackup(destination, target.directory + target.backupName);
    }
    if (::rename(tempPath.c_str(), destination.path.c_str()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        return FileResult::failure(destination.path, error);
    }
    std::string directory = directoryOf(destination.path);
    syncDirectory(directory);
    if (!backupDirectory.empty() && backupDirectory != directory) {
        syncDirectory(backupDirectory);
    }
    return FileResult::success();
}

FileResult readWholeFile(const std::string& path, std::string& bytes,
                         FilePermissions* permissions) {
    bytes.clear();
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
    // may do something to it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            error = kLinkTargetMissing;
        }
        return FileResult::failure(path, error);
    }
    if (FileResult regular = regularFileOnly(path, st); !regular.ok) {
        return regular;
    }
    // Never waiting, should another kind of file have taken the name meanwhile; what was
    // opened is looked at again.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        return FileResult::failure(path, errno);
    }
    if (::fstat(fd.get(), &st) != 0) {
        return FileResult::failure(path, errno);
    }
    if (FileResult regular = regularFileOnly(path, st); !regular.ok) {
        return regular;
    }
    if (int flags = ::fcntl(fd.get(), F_GETFL);
        flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return FileResult::failure(path, errno);
    }
    if (permissions != nullptr) {
        *permissions = {static_cast<mode_t>(st.st_mode & 0777), st.st_gid};
    }
    // Straight into the string, as big as the file says it is; a file that grows meanwhile
    // (or reports no size) is read on in steps.
    std::size_t capacity = 65536;
    if (st.st_size > 0) {
        capacity = static_cast<std::size_t>(st.st_size) + 1;
    }
    std::size_t used = 0;
    bytes.resize(capacity);
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return FileResult::failure(path, errno);
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return FileResult::success();
}

WritesSince::WritesSince(const std::string& path)
    : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (events_.get() >= 0 &&
        ::inotify_add_watch(events_.get(), path.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        events_.close();
    }
}

bool WritesSince::seen() {
    if (seen_ || events_.get() < 0) {
        return seen_;
    }
    alignas(inotify_event) char buffer[4 * (sizeof(inotify_event) + NAME_MAX + 1)];
    // Any event at all: a write, a writer that closed the file, or so many that some were lost.
    seen_ = ::read(events_.get(), buffer, sizeof buffer) > 0;
    return seen_;
}

bool openForWritingElsewhere(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        return false;
    }
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return false;
    }
    // This process too: it writes its own saves to new files, never to the file in place.
    bool writing = false;
    while (!writing) {
        const dirent* process = ::readdir(processes);
        if (process == nullptr) {
            break;
        }
        const std::string_view pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const std::string fdDir = "/proc/" + std::string(pid) + "/fd/";
        DIR* fds = ::opendir(fdDir.c_str());
        if (fds == nullptr) {
            continue;  // gone, or another user's
        }
        while (const dirent* fd = ::readdir(fds)) {
            struct stat st {};
            if (fd->d_name[0] == '.' || ::stat((fdDir + fd->d_name).c_str(), &st) != 0 ||
                st.st_ino != target.st_ino || st.st_dev != target.st_dev) {
                continue;
            }
            // The open file's flags, in octal: anything but read-only writes.
            std::string info;
            readWholeFile("/proc/" + std::string(pid) + "/fdinfo/" + fd->d_name, info);
            const std::size_t flags = info.find("flags:");
            if (flags != std::string::npos &&
                (std::strtoul(info.c_str() + flags + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY) {
                writing = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return writing;
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

void makeDirectories(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            std::string directory = path.substr(0, i);
            // Exactly 0700: the umask could take from it, not add.
            if (::mkdir(directory.c_str(), 0700) == 0) {
                ::chmod(directory.c_str(), 0700);
            }
        }
    }
}

void removeStaleTemporaries(const std::string& directory, const std::string& fileName) {
    std::string path = directory + fileName;
    removeTemporariesBeside(path);
    // A save through a link writes its temporary file beside the link's target.
    if (const std::optional<std::string> real = realPath(path); real && *real != path) {
        removeTemporariesBeside(*real);
    }
}

void removeStaleTemporariesOf(const std::string& directory, const std::string& namePrefix) {
    removeTemporariesBeside(directory + namePrefix, true);
}

}  // namespace tacklet
