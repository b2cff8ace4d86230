/*
 * Wraps two POSIX path calls, handing back an owned string from one and ignoring failure in the
 * other.
 */
#include "core/platform/posix_path.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <memory>

#include "core/platform/file_descriptor.h"

namespace tacklet {

std::optional<std::string> realPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so free has to release it.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

void syncDirectory(const std::string& directory) {
    FileDescriptor fd(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

}  // namespace tacklet
