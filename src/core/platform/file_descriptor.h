// An open file descriptor with one owner, closed when the owner ends.
#pragma once

#include <unistd.h>

namespace tacklet {

class FileDescriptor {
  public:
    // Takes `fd` over; a negative one (a failed open) is none.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, reporting the result: on some file systems a failed write shows only here.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

}  // namespace tacklet
