#include "core/app/settings_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>  // renameat2

#include "core/platform/posix_path.h"
#include "core/store/safe_file.h"
#include "core/store/settings.h"

namespace tacklet {

namespace {

std::string directoryOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

// Removes `from` once `to` holds the same; undoes `to` when it cannot. 0 or an errno.
int removeOld(const std::string& from, const std::string& to) {
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    syncDirectory(directoryOf(to));
    syncDirectory(directoryOf(from));
    return 0;
}

// Across file systems: the bytes and the permissions, written and flushed at the new place.
int copyFile(const std::string& from, const std::string& to) {
    std::string bytes;
    FilePermissions permissions;
    if (FileResult read = readWholeFile(from, bytes, &permissions); !read.ok) {
        return read.error;
    }
    const std::string directory = directoryOf(to);
    if (FileResult written =
            writeFileSafely({directory, to.substr(directory.size()), {}}, bytes, permissions);
        !written.ok) {
        return written.error;
    }
    return removeOld(from, to);
}

int moveFile(const std::string& from, const std::string& to) {
    // Never over a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        syncDirectory(directoryOf(to));
        syncDirectory(directoryOf(from));
        return 0;
    }
    int error = errno;
    if (error == EXDEV) {
        return copyFile(from, to);
    }
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
    // A file system that cannot rename without replacing: a second name, then the first goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        return removeOld(from, to);
    }
    error = errno;
    return error == EPERM || error == EXDEV ? copyFile(from, to) : error;
}

// The link is made again beside its new place. A relative target is read from the directory of
// the link, which is not the new one's: it becomes the absolute path it was read as.
int moveLink(const std::string& from, const std::string& to, const std::string& configHome) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(from.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) {
        return errno;
    }
    std::string target(buffer, static_cast<std::size_t>(n));
    if (target.empty() || target.front() != '/') {
        target = withSlash(configHome) + target;
    }
    if (::symlink(target.c_str(), to.c_str()) != 0) {
        return errno;
    }
    return removeOld(from, to);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string oldSettingsPathIn(const std::string& configHome) {
    return withSlash(configHome) + kSettingsFileName;
}

SettingsMove moveOldSettings(const FilePaths& paths) {
    const std::string& configHome = paths.configHome;
    SettingsMove move;
    move.from = oldSettingsPathIn(configHome);
    move.to = paths.settingsPath;
    move.use = move.to;
    struct stat old {};
    if (::lstat(move.from.c_str(), &old) != 0) {
        return move;
    }
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        move.outcome = SettingsMove::Outcome::NotAFile;
        return move;
    }
    struct stat now {};
    if (::lstat(move.to.c_str(), &now) == 0) {
        // A link from the old place to the new one is the new file itself.
        move.outcome = sameFile(move.from, move.to) ? SettingsMove::Outcome::NothingThere
                                                    : SettingsMove::Outcome::BothThere;
        return move;
    }
    int error = errno;
    if (error == ENOENT) {
        // The folder for the user alone, exactly: the umask could take from its mode, not add.
        const std::string folder = directoryOf(move.to);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            ::chmod(folder.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = errno;
        }
    }
    if (error == ENOENT) {
        error = S_ISLNK(old.st_mode) ? moveLink(move.from, move.to, configHome)
                                     : moveFile(move.from, move.to);
    }
    if (error != 0) {
        move.outcome = SettingsMove::Outcome::NotMoved;
        move.error = error;
        move.use = move.from;
        return move;
    }
    move.outcome = SettingsMove::Outcome::Moved;
    return move;
}

}  // namespace tacklet
