// The stored memos of a start with more of them than are shown as they are made: they are made
// at once but held (not shown), then handed to the window manager a batch at a time
// (core/memo/batch_showing), each batch once it has mapped the one before.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <vector>

#include "core/memo/batch_showing.h"

namespace tacklet {

class MemoWindow;

class HeldMemos : public QObject {
    Q_OBJECT

  public:
    HeldMemos();

    // For tests: other limits than the program's.
    void setLimits(const ShowLimits& limits) { showing_ = BatchShowing(limits); }

    // A start with `stored` memos: whether the memos made from now on are held.
    void expect(std::size_t stored) { collecting_ = showing_.holds(stored); }
    bool collecting() const { return collecting_; }
    void add(MemoWindow* memo) { held_.push_back(memo); }
    // Every memo of the start is made: the first batch goes out. `mapsReported`: whether the
    // window system says when it maps a memo; without, all go out at once.
    void start(bool mapsReported);
    // Whether memos of the start are still held or waited for.
    bool holding() const { return collecting_ || !showing_.finished(); }

    // The memo is destroyed, or hidden: it is never handed out (again), and its batch goes on
    // without it. One hidden while the memos are still being made is handed out all the same.
    void gone(MemoWindow* memo);
    void hidden(MemoWindow* memo);
    // A command decides for every memo: none is handed out any more. Gives the memos that were
    // not handed out yet, in the order they would have been.
    std::vector<MemoWindow*> stop();
    // The memos go with the program: none is shown, and nothing is said.
    void abandon();

  signals:
    // No memo of the start is held any more: each is out, or a command decided for it.
    void ended();

  private:
    // Shows what the step hands out, and starts or stops the wait as it says.
    void follow(const ShowStep& step);
    void end();

    // Memos are held while this is set; held_ numbers them for showing_, and a memo that goes
    // or is hidden leaves its place empty.
    bool collecting_ = false;
    BatchShowing showing_;
    std::vector<MemoWindow*> held_;
    QTimer batchWait_;
};

}  // namespace tacklet
