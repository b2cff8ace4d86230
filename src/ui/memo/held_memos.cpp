/*
 * Shows the held memos in the steps that showing_ works out. The start, a memo mapped, a wait run
 * out and a memo lost each give a step, and follow() carries it out. A memo's index in held_ is
 * its number in showing_, so a lost memo's entry is set to null, not erased, which would shift the
 * others.
 */
#include "ui/memo/held_memos.h"

#include <algorithm>

#include "ui/memo/memo_window.h"

namespace tacklet {

HeldMemos::HeldMemos() {
    // A batch that the window manager never finishes mapping holds up the rest no longer.
    batchWait_.setSingleShot(true);
    connect(&batchWait_, &QTimer::timeout, this, [this] { follow(showing_.waitEnded()); });
}

void HeldMemos::start(bool mapsReported) {
    if (!collecting_) {
        return;
    }
    collecting_ = false;
    batchWait_.setInterval(showing_.limits().waitMs);
    follow(showing_.start(held_.size(), mapsReported));
}

void HeldMemos::follow(const ShowStep& step) {
    for (std::size_t i : step.show) {
        MemoWindow* memo = held_[i];
        if (memo == nullptr) {
            continue;
        }
        // Connected before show() so that the signal cannot be missed, and for one signal only, so
        // a later mapping is not counted again.
        connect(
            memo, &MemoWindow::mapped, this, [this, i] { follow(showing_.mapped(i)); },
            Qt::SingleShotConnection);
        memo->show();
    }
    if (!showing_.waiting()) {
        batchWait_.stop();
    } else if (step.restartWait) {
        batchWait_.start();
    }
    // end() empties held_, so this check keeps ended() from being emitted twice for one start.
    if (showing_.finished() && !held_.empty()) {
        end();
    }
}

void HeldMemos::end() {
    batchWait_.stop();
    for (MemoWindow* memo : held_) {
        if (memo != nullptr) {
            disconnect(memo, &MemoWindow::mapped, this, nullptr);
        }
    }
    held_.clear();
    emit ended();
}

void HeldMemos::gone(MemoWindow* memo) {
    // Plain addresses: a memo being destroyed is a MemoWindow no longer.
    const auto at = std::find(held_.begin(), held_.end(), memo);
    if (at == held_.end()) {
        return;
    }
    *at = nullptr;
    // While memos are still being made, showing_ has not started: emptying the place is enough,
    // and follow() skips it later.
    if (!collecting_) {
        follow(showing_.gone(static_cast<std::size_t>(at - held_.begin())));
    }
}

void HeldMemos::hidden(MemoWindow* memo) {
    if (!collecting_) {
        gone(memo);  // the window manager maps no hidden window
    }
}

std::vector<MemoWindow*> HeldMemos::stop() {
    std::vector<MemoWindow*> notOut;
    // Gathered first, because stopHolding() and end() change what this loop reads.
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (showing_.held(i) && held_[i] != nullptr) {
            notOut.push_back(held_[i]);
        }
    }
    showing_.stopHolding();
    if (!held_.empty()) {
        end();
    }
    return notOut;
}

void HeldMemos::abandon() {
    showing_.stopHolding();
    held_.clear();
}

}  // namespace tacklet
