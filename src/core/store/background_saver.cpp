/*
 * Passes save jobs from the caller to one worker thread through a single waiting slot, `pending_`.
 * saveLater fills the slot and wakes run, which empties it, writes without holding the lock and
 * then answers the callbacks. `mutex_` guards the slot and the flags, and `busy_` marks a write
 * that goes on while the lock is free.
 */
#include "core/store/background_saver.h"

#include <utility>

namespace tacklet {

BackgroundSaver::BackgroundSaver(DataStore& store, const SettingsFile& settings)
    : store_(store), settings_(settings) {}

BackgroundSaver::~BackgroundSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Without any saveLater call there is no thread, and join would throw.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundSaver::saveLater(SaveJob job, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!pending_) {
            pending_.emplace();
        }
        // If B and then C are asked for during a write, C's job overwrites B's, but both callbacks
        // stay listed.
        pending_->job = std::move(job);
        pending_->done.push_back(std::move(done));
        // The thread starts with the first save, so a program that never saves has none.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

SaveOutcome BackgroundSaver::saveNow(const SaveJob& job) {
    waitIdle();
    std::unique_lock lock(mutex_);
    busy_ = true;
    lock.unlock();
    SaveOutcome outcome = write(job);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
    return outcome;
}

void BackgroundSaver::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !pending_; });
}

std::vector<MemoRecord> BackgroundSaver::takeSpareRecords() {
    std::lock_guard lock(mutex_);
    return std::exchange(spare_, {});
}

bool BackgroundSaver::idle() {
    std::lock_guard lock(mutex_);
    return !busy_ && !pending_;
}

SaveOutcome BackgroundSaver::write(const SaveJob& job) {
    SaveOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        outcome.write = ++writes_;
    }
    outcome.memos = store_.save(job.records);
    outcome.settings = settings_.save(job.settings);
    return outcome;
}

void BackgroundSaver::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (pending_ && !busy_); });
        if (!pending_) {
            return;  // stopping, and everything asked for is written
        }
        Pending taken = std::move(*pending_);
        // Emptied before unlocking, so a save asked for during the write opens a new slot instead
        // of joining a job already taken.
        pending_.reset();
        busy_ = true;
        lock.unlock();
        SaveOutcome outcome = write(taken.job);
        for (const Done& done : taken.done) {
            if (done) {
                done(outcome);
            }
        }
        lock.lock();
        spare_ = std::move(taken.job.records);
        // Cleared only after the callbacks ran, so waitIdle covers them too; a callback calling
        // waitIdle would block forever.
        busy_ = false;
        idle_.notify_all();
        wake_.notify_all();
    }
}

}  // namespace tacklet
