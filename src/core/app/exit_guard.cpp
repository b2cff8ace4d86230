/*
 * Registers a handler with on_exit that runs the action unless the guard was destroyed first.
 */
#include "core/app/exit_guard.h"

#include <cstdlib>

namespace tacklet {

struct ExitGuard::Armed {
    std::function<void()> action;
};

ExitGuard::ExitGuard(std::function<void()> action) : armed_(new Armed{std::move(action)}) {
    if (::on_exit(&ExitGuard::onExit, armed_) != 0) {
        delete armed_;
        armed_ = nullptr;
    }
}

ExitGuard::~ExitGuard() {
    if (armed_ != nullptr) {
        // Only emptied, not freed: the handler stays registered and still reads this record at
        // exit.
        armed_->action = nullptr;
    }
}

void ExitGuard::onExit(int, void* armed) {
    auto* a = static_cast<Armed*>(armed);
    if (a->action) {
        auto action = std::move(a->action);
        a->action = nullptr;
        action();
    }
    delete a;
}

}  // namespace tacklet
