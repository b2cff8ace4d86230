// The program may end through exit() from inside the window system's code: Qt does so when the
// connection to the X server breaks. An exit guard runs its action on that way out, so that what
// is pending is saved and the lock given up; once the guard is gone, nothing runs.
#pragma once

#include <functional>

namespace tacklet {

class ExitGuard {
  public:
    explicit ExitGuard(std::function<void()> action);
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

  private:
    struct Armed;
    static void onExit(int status, void* armed);
    // Shared with the exit handler, which frees it at the process's end.
    Armed* armed_ = nullptr;
};

}  // namespace tacklet
