// Where the single-instance lock lives: a directory that only the user can write to, so that
// nobody else can take the lock first and keep the program from starting.
#pragma once

#include <sys/types.h>

#include <string>

namespace tacklet {

class StringTable;

struct LockDirectory {
    std::string path;     // empty when no directory would do
    std::string problem;  // then: why, for the user, in the language of `strings`
};

// The runtime directory when it is the user's own (owned by `uid`, no access for anyone else);
// else "tacklet" below the cache home, else below the data home, made 0700 when missing and
// taken only when it is a real directory of the user's, no access for others. Each of the three
// may be empty (unset).
LockDirectory chooseLockDirectory(const std::string& runtimeDir, const std::string& cacheHome,
                                  const std::string& dataHome, uid_t uid,
                                  const StringTable& strings);

}  // namespace tacklet
