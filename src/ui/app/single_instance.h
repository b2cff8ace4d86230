// Only one Tacklet runs on one set of memos: a lock, beside the command socket, in a place that
// follows from the data directory and that only the user can write to.
#pragma once

#include <QString>

#include <string>

#include "core/app/instance_lock.h"
#include "core/app/lock_directory.h"

namespace tacklet {

class StringTable;

enum class LockOutcome {
    Acquired,
    HeldElsewhere,  // another running copy holds it
    Failed,         // no lock could be made; problem() says why
};

class SingleInstance {
  public:
    // The lock goes where `place` says. A problem is said in the language of `strings`, which
    // must outlive the object.
    SingleInstance(const StringTable& strings, LockPlace place);

    // A lock left by a copy that crashed is free again; a live copy's never is. Makes the
    // folder of the lock when it is not there yet.
    LockOutcome acquire();
    // Whether the folder of the lock is not there yet: then no copy holds it.
    bool folderMissing() const { return !place_.folderToMake.empty(); }
    // Gives the lock up; the end of the object does too.
    void release();

    QString lockPath() const;
    // Where the running copy hears commands; empty when no lock could be made.
    std::string socketPath() const { return place_.socketPath; }
    QString problem() const { return problem_; }

  private:
    const StringTable& strings_;
    LockPlace place_;
    InstanceLock lock_;
    QString problem_;
};

}  // namespace tacklet
