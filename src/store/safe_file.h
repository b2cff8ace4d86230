// Replacing a file so that at every moment it is either the old or the new one, complete.
#pragma once

#include <string>
#include <string_view>

namespace tacklet {

struct FileResult {
    bool ok = true;
    std::string path;  // the file that failed
    int error = 0;     // errno of the failure

    static FileResult success() { return {}; }
    static FileResult failure(std::string path, int error) {
        return {false, std::move(path), error};
    }
};

struct SafeWrite {
    std::string directory;   // with a trailing '/'
    std::string fileName;    // the file to replace
    std::string backupName;  // when not empty, the old file becomes this one
};

// Writes `bytes` to a temporary file beside the target and flushes it to disk, turns the old
// file into the backup (a hard link, so the old file stays in place until the last step), and
// renames the temporary file over the target. On failure the target is untouched.
FileResult writeFileSafely(const SafeWrite& target, std::string_view bytes);

// Reads a whole file. A missing file is reported with ENOENT.
FileResult readWholeFile(const std::string& path, std::string& bytes);

// Removes temporary files that a killed save left behind beside `fileName`.
void removeStaleTemporaries(const std::string& directory, const std::string& fileName);

// The text of an errno value, for messages.
std::string errorText(int error);

}  // namespace tacklet
