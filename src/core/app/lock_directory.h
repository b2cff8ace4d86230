// Where the single-instance lock and the command socket live. One set of memos has one running
// program, whatever the environment of each start: the place follows from the data directory
// and the user alone, never from XDG_RUNTIME_DIR or any other variable, and it is a directory
// that nobody else can write to, so that nobody else can take the lock first.
#pragma once

#include <sys/types.h>

#include <string>

namespace tacklet {

class StringTable;

// Where the system makes each user's runtime directory, as <root>/<uid>.
inline constexpr const char* kSystemRuntimeRoot = "/run/user";

struct LockPlace {
    std::string lockPath;  // empty when no place would do
    std::string socketPath;
    std::string problem;  // then: why, for the user, in the language of `strings`
    // The data directory, when it holds the lock and is not there yet: nobody can hold a lock
    // in it until it is made.
    std::string folderToMake;
};

// The user's runtime directory as the system makes it (`runtimeRoot`/<uid>), when it is the
// user's alone, with names of the data directory's own; else the data directory itself, when
// it is the user's and nobody else may write to it, or is not there yet. Makes nothing.
LockPlace chooseLockPlace(const std::string& dataDirectory, uid_t uid, const StringTable& strings,
                          const std::string& runtimeRoot = kSystemRuntimeRoot);

// Makes the folder that `place` waits for, for the user alone, and checks it as one that was
// there: someone else may have made it first. False, with `place.problem` saying why, when it
// will not do.
bool makeLockFolder(LockPlace& place, uid_t uid, const StringTable& strings);

}  // namespace tacklet
