#include "store/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <vector>

namespace tacklet {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the result: on some file systems a failed write shows only here.
    int close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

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

// Creates a new temporary file beside `path`, writes and flushes it. Returns its name.
FileResult writeTemporary(const std::string& path, std::string_view bytes, std::string& tempPath) {
    std::string pattern = path + std::string(kTemporaryMark) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return FileResult::failure(path, errno);
    }
    tempPath.assign(name.data());
    int error = 0;
    if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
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

// Makes `backup` a copy of `path` without ever leaving `backup` half written. Failures are
// not fatal to a save: the data file itself is what must not be lost.
void turnOverBackup(const std::string& path, const std::string& backup) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return;
    }
    std::string linkName = backup + std::string(kTemporaryMark) + std::to_string(::getpid());
    ::unlink(linkName.c_str());
    if (::link(path.c_str(), linkName.c_str()) != 0) {
        // File systems without hard links: copy instead.
        std::string bytes;
        std::string copyName;
        if (!readWholeFile(path, bytes).ok || !writeTemporary(backup, bytes, copyName).ok) {
            return;
        }
        linkName = copyName;
    }
    if (::rename(linkName.c_str(), backup.c_str()) != 0) {
        ::unlink(linkName.c_str());
    }
}

void syncDirectory(const std::string& directory) {
    Fd fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

}  // namespace

FileResult writeFileSafely(const SafeWrite& target, std::string_view bytes) {
    std::string path = target.directory + target.fileName;
    std::string tempPath;
    if (auto written = writeTemporary(path, bytes, tempPath); !written.ok) {
        return written;
    }
    if (!target.backupName.empty()) {
        turnOverBackup(path, target.directory + target.backupName);
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        return FileResult::failure(path, error);
    }
    syncDirectory(target.directory);
    return FileResult::success();
}

FileResult readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return FileResult::failure(path, errno);
    }
    // Straight into the string, as big as the file says it is; a file that grows meanwhile
    // (or reports no size) is read on in steps.
    struct stat st {};
    std::size_t capacity = 65536;
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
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

void removeStaleTemporaries(const std::string& directory, const std::string& fileName) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return;
    }
    std::string prefix = fileName + std::string(kTemporaryMark);
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            stale.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const auto& name : stale) {
        ::unlink((directory + name).c_str());
    }
}

std::string errorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace tacklet
