// Which held memos go to the window manager next at a start with many memos. A window manager
// taking over thousands of windows at once spends far longer on them than batch by batch, while
// a few hundred are fastest shown as they are made. So above a number of stored memos every
// memo is made hidden (held) and handed out a batch at a time, each batch once the window
// manager has mapped the one before. Where it maps nothing for a while, a batch it has not
// finished no longer holds up the next.
//
// Memos are numbered 0 .. count-1 in the order they are to be shown. The caller shows what each
// step hands out and runs one timer, the wait, as the steps say.
#pragma once

#include <cstddef>
#include <vector>

namespace tacklet {

struct ShowLimits {
    // Up to this many stored memos are shown as they are made.
    std::size_t showAtOnce = 1000;
    std::size_t batch = 50;
    // How long the window manager may map nothing before the next batch goes out anyway.
    int waitMs = 2000;
};

struct ShowStep {
    // To show now, in this order.
    std::vector<std::size_t> show;
    // The wait starts again: a batch went out, or the window manager is still mapping.
    bool restartWait = false;
};

class BatchShowing {
  public:
    explicit BatchShowing(ShowLimits limits = {}) : limits_(limits) {}

    const ShowLimits& limits() const { return limits_; }
    // Whether a start with this many stored memos holds them.
    bool holds(std::size_t stored) const { return stored > limits_.showAtOnce; }

    // Every one of `count` memos is held; the first batch goes out. Without a window system
    // that says when it maps a window, all go out at once and nothing is waited for.
    ShowStep start(std::size_t count, bool mapsReported);
    // The window manager mapped a memo.
    ShowStep mapped(std::size_t memo);
    // The memo was destroyed, or hidden while held: it is never handed out (again), and its
    // batch does not wait for it.
    ShowStep gone(std::size_t memo);
    // Hide-all or show-all: the command decides for every memo, held ones too; none is
    // handed out after it.
    void stopHolding();
    // The wait ran out: the window manager mapped nothing for that long.
    ShowStep waitEnded();

    // A batch is out that the window manager has not finished: the wait runs.
    bool waiting() const { return unmapped_ > 0; }
    // No memo is held any more, and none is waited for.
    bool finished() const { return next_ >= state_.size() && unmapped_ == 0; }
    bool held(std::size_t memo) const {
        return memo < state_.size() && state_[memo] == State::Held;
    }

  private:
    enum class State : unsigned char { Held, Out, Done };
    ShowStep handOut();
    // A memo mapped, or gone (destroyed or hidden while held).
    ShowStep left(std::size_t memo, bool mapped);
    // An out memo of the batch waited for counts no longer.
    ShowStep settled(std::size_t memo, bool restartWait);

    ShowLimits limits_;
    bool mapsReported_ = false;
    std::vector<State> state_;
    std::vector<unsigned> batchOf_;
    std::size_t next_ = 0;  // every memo before it is out or done
    unsigned batch_ = 0;    // the batch waited for
    std::size_t unmapped_ = 0;
};

}  // namespace tacklet
