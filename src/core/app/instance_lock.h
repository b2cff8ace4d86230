// The single-instance lock: a lock that the kernel holds on an open file for as long as the
// process lives, so that a copy that crashed leaves nothing to be judged stale. The file is the
// user's alone (0600), whatever the umask.
#pragma once

#include <string>

namespace tacklet {

class StringTable;

class InstanceLock {
  public:
    enum class Outcome {
        Acquired,
        HeldElsewhere,  // a running copy holds it
        Failed,         // problem() says why
    };

    explicit InstanceLock(std::string path) : path_(std::move(path)) {}
    // Gives the lock up.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // A problem is said in the language of `strings`.
    Outcome acquire(const StringTable& strings);
    // Removes the file, then gives the lock up.
    void release();

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::string problem_;
    int fd_ = -1;
};

}  // namespace tacklet
