// Replacing a file so that at every moment it is either the old or the new one, complete.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/platform/file_descriptor.h"

namespace tacklet {

// Failures that no errno names; errorText() (core/res/error_text.h) says them as it says an
// errno.
inline constexpr int kNotARegularFile = -1;    // a FIFO, a device or a socket
inline constexpr int kLinkTargetMissing = -2;  // a symbolic link to nothing (yet)
inline constexpr int kLinkAppeared = -3;       // a symbolic link that was not there before
inline constexpr int kAnotherUsersFile = -4;   // a file another user owns

struct FileResult {
    bool ok = true;
    std::string path;  // the file that failed
    int error = 0;     // errno of the failure, or one of the codes above

    static FileResult success() { return {}; }
    static FileResult failure(std::string path, int error) {
        return {false, std::move(path), error};
    }
};

// Who may read a file: its permission bits and the group they give to.
struct FilePermissions {
    mode_t mode = 0600;
    gid_t group = static_cast<gid_t>(-1);  // -1: the writer's own
};

struct SafeWrite {
    std::string directory;   // with a trailing '/'
    std::string fileName;    // the file to replace
    std::string backupName;  // when not empty, the old file becomes this one
};

// Writes `bytes` to a temporary file beside the target and flushes it to disk, turns the old
// file into the backup (a hard link, so the old file stays in place until the last step), and
// renames the temporary file over the target. On failure the target is untouched.
//
// A target that is a symbolic link is written through: the file it ends at is replaced in
// its own directory and the link stays. A link to nothing, a directory, or anything else that
// is not a regular file is refused. The new file gets the old one's permissions, never wider;
// a file that was not there gets `newFile`.
//
// `beforeReplace`, when given, is asked last, with the file about to be replaced, once the new
// one is written in full: a failure it returns leaves everything as it was.
FileResult writeFileSafely(
    const SafeWrite& target, std::string_view bytes, const FilePermissions& newFile = {},
    const std::function<FileResult(const std::string& replaced)>& beforeReplace = nullptr);

// Reads a whole file, through links. A missing file is reported with ENOENT, a link to
// nothing with kLinkTargetMissing, a directory with EISDIR; anything else that is not a
// regular file is refused without waiting for it (kNotARegularFile). `permissions`, when
// given, gets the file's.
FileResult readWholeFile(const std::string& path, std::string& bytes,
                         FilePermissions* permissions = nullptr);

// Whether a process has the file at `path` (through links) open for writing now, as far as
// this user may see: a version written in place that may not be finished.
bool openForWritingElsewhere(const std::string& path);

// Whether anything wrote to a file (through links) since this was made: the kernel tells of
// every write (inotify), where a look at the file's size and times misses a second write in
// place within the same tick of the clock. Where the kernel cannot tell, nothing is seen.
class WritesSince {
  public:
    explicit WritesSince(const std::string& path);
    bool seen();

  private:
    FileDescriptor events_;
    bool seen_ = false;
};

// Creates each missing directory of `path` up to its last '/', for the user alone.
void makeDirectories(const std::string& path);

// A directory's path with one trailing '/', to put a name after.
std::string withSlash(std::string dir);

// Removes temporary files that a killed save left behind beside `fileName`, and beside the
// file it links to.
void removeStaleTemporaries(const std::string& directory, const std::string& fileName);
// The same beside every file whose name starts with `namePrefix`.
void removeStaleTemporariesOf(const std::string& directory, const std::string& namePrefix);

}  // namespace tacklet
