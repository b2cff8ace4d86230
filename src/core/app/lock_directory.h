// Where the single-instance lock and the command socket live. One set of memos has one running
// program, whatever the environment of each start: the place follows from the data directory
// and the user alone, never from XDG_RUNTIME_DIR or any other variable, and it is a directory
// that nobody else can write to, so that nobody else can take the lock first. It is never the
// memo folder: a sync tool would carry one machine's lock and socket to the other.
#pragma once

#include <sys/types.h>

#include <string>

namespace tacklet {

class StringTable;

// Where the system makes each user's runtime directory, as <root>/<uid>.
inline constexpr const char* kSystemRuntimeRoot = "/run/user";
// Where a folder of the user's own is made where there is no runtime directory, as
// <root>/tacklet-<uid>: it is this machine's alone, where a home folder may be shared.
inline constexpr const char* kSystemTemporaryRoot = "/tmp";

struct LockPlace {
    std::string lockPath;  // empty when no place would do
    std::string socketPath;
    std::string problem;  // then: why, for the user, in the language of `strings`
    // The folder of the user's own that holds the lock, when it is not there yet (or is open
    // to others): nobody can hold a lock in it until it is made.
    std::string folderToMake;
};

// The places tried, in order; tests give their own.
struct LockRoots {
    std::string runtime = kSystemRuntimeRoot;
    std::string temporary = kSystemTemporaryRoot;
    // The user's cache folder, <home>/.cache, with the home of the password database when
    // empty.
    std::string cache;
};

// The user's runtime directory as the system makes it (<runtime>/<uid>), when it is the user's
// alone; else a folder of the user's alone in the temporary directory (<temporary>/tacklet-
// <uid>); else "tacklet" in the user's cache folder. The names are the data directory's own.
// Makes nothing: a folder still to make is named in `folderToMake`.
LockPlace chooseLockPlace(const std::string& dataDirectory, uid_t uid, const StringTable& strings,
                          const LockRoots& roots = {});

// Makes the folder that `place` waits for, for the user alone (one of the user's left open to
// others is closed), and checks it as one that was there: someone else may have put something
// there first. False, with `place.problem` saying why, when it will not do.
bool makeLockFolder(LockPlace& place, uid_t uid, const StringTable& strings);

}  // namespace tacklet
