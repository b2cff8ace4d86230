#include "core/memo/batch_showing.h"

#include <algorithm>

namespace tacklet {

ShowStep BatchShowing::start(std::size_t count, bool mapsReported) {
    mapsReported_ = mapsReported;
    state_.assign(count, State::Held);
    batchOf_.assign(count, 0);
    next_ = 0;
    batch_ = 0;
    unmapped_ = 0;
    return handOut();
}

ShowStep BatchShowing::handOut() {
    ShowStep step;
    const std::size_t size =
        mapsReported_ ? std::max<std::size_t>(limits_.batch, 1) : state_.size();
    ++batch_;
    unmapped_ = 0;
    while (next_ < state_.size() && step.show.size() < size) {
        const std::size_t memo = next_++;
        if (state_[memo] != State::Held) {
            continue;
        }
        step.show.push_back(memo);
        if (mapsReported_) {
            state_[memo] = State::Out;
            batchOf_[memo] = batch_;
            ++unmapped_;
        } else {
            state_[memo] = State::Done;
        }
    }
    step.restartWait = unmapped_ > 0;
    return step;
}

ShowStep BatchShowing::settled(std::size_t memo, bool restartWait) {
    state_[memo] = State::Done;
    // A batch the wait gave up on no longer counts towards the one after.
    if (batchOf_[memo] == batch_ && unmapped_ > 0 && --unmapped_ == 0) {
        return handOut();
    }
    // While the window manager is still mapping memos, of this batch or of one the wait gave
    // up on, the next batch waits: given more while it is behind, it slows down far more than
    // linearly.
    return {{}, restartWait && waiting()};
}

ShowStep BatchShowing::mapped(std::size_t memo) {
    return left(memo, true);
}

ShowStep BatchShowing::gone(std::size_t memo) {
    return left(memo, false);
}

ShowStep BatchShowing::left(std::size_t memo, bool mapped) {
    if (memo >= state_.size()) {
        return {};
    }
    switch (state_[memo]) {
        case State::Out:
            return settled(memo, mapped);
        case State::Held:
            // Shown by someone else, or gone: not to be handed out.
            state_[memo] = State::Done;
            return {};
        case State::Done:
            break;
    }
    return {};
}

void BatchShowing::stopHolding() {
    std::fill(state_.begin(), state_.end(), State::Done);
    next_ = state_.size();
    unmapped_ = 0;
}

ShowStep BatchShowing::waitEnded() {
    if (!waiting()) {
        return {};
    }
    return handOut();
}

}  // namespace tacklet
