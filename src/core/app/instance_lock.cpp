#include "core/app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Outcome InstanceLock::acquire(const StringTable& strings) {
    if (fd_ >= 0) {
        return Outcome::Acquired;
    }
    // A copy that ends removes the file: one opened just before that holds nothing, and is
    // opened again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never through a link: the file is made here, for the user alone.
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            problem_ = path_ + ": " + errorText(errno, strings);
            return Outcome::Failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            ::close(fd);
            problem_ = path_ + ": " + strings.text(IDS_LOCK_NOT_USERS_FILE);
            return Outcome::Failed;
        }
        if ((opened.st_mode & 07777) != 0600) {
            ::fchmod(fd, 0600);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                return Outcome::HeldElsewhere;
            }
            problem_ = path_ + ": " + errorText(error, strings);
            return Outcome::Failed;
        }
        struct stat now {};
        if (::stat(path_.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
            now.st_ino == opened.st_ino) {
            fd_ = fd;
            // Who holds it, for a person who looks.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd_, 0) == 0) {
                [[maybe_unused]] ssize_t written = ::write(fd_, pid.data(), pid.size());
            }
            return Outcome::Acquired;
        }
        ::close(fd);
    }
    problem_ = path_ + ": " + strings.text(IDS_LOCK_KEEPS_BEING_REPLACED);
    return Outcome::Failed;
}

void InstanceLock::release() {
    if (fd_ < 0) {
        return;
    }
    // Removed while still held, so that nobody takes a file that is going.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace tacklet
