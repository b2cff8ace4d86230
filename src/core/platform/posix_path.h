// The few POSIX calls on paths that several parts of the program make, each written once.
#pragma once

#include <optional>
#include <string>

namespace tacklet {

// The file `path` ends at, every link and "." or ".." resolved; none when any part of it is
// missing or unreadable (errno says why).
std::optional<std::string> realPath(const std::string& path);

// Flushes a directory's list of names: a rename or a new file is on the disk only once the
// directory that holds it is. An empty `directory` is the working one.
void syncDirectory(const std::string& directory);

}  // namespace tacklet
