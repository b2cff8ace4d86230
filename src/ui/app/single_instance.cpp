/*
 * Takes the lock in two steps, first the folder and then the lock itself, and keeps the reason for
 * a failure as text for the user.
 */
#include "ui/app/single_instance.h"

#include <unistd.h>

namespace tacklet {

// Members are set up in the order the class declares them: place_ must stay ahead of lock_ and
// problem_, which read it.
SingleInstance::SingleInstance(const StringTable& strings, LockPlace place)
    : strings_(strings),
      place_(std::move(place)),
      lock_(place_.lockPath),
      problem_(QString::fromStdString(place_.problem)) {}

LockOutcome SingleInstance::acquire() {
    if (!makeLockFolder(place_, ::getuid(), strings_)) {
        problem_ = QString::fromStdString(place_.problem);
        return LockOutcome::Failed;
    }
    // No place for a lock: problem_ still holds the reason copied at construction.
    if (place_.lockPath.empty()) {
        return LockOutcome::Failed;
    }
    switch (lock_.acquire(strings_)) {
        case InstanceLock::Outcome::Acquired:
            return LockOutcome::Acquired;
        case InstanceLock::Outcome::HeldElsewhere:
            return LockOutcome::HeldElsewhere;
        case InstanceLock::Outcome::Failed:
            break;
    }
    problem_ = QString::fromStdString(lock_.problem());
    return LockOutcome::Failed;
}

void SingleInstance::release() {
    lock_.release();
}

QString SingleInstance::lockPath() const {
    return QString::fromLocal8Bit(place_.lockPath.c_str());
}

}  // namespace tacklet
