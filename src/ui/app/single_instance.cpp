#include "ui/app/single_instance.h"

#include <QDir>

#include <unistd.h>
#include <cstdlib>

#include "core/app/file_paths.h"
#include "core/app/lock_directory.h"

namespace tacklet {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

SingleInstance::SingleInstance(const QString& directory) {
    QString dir = directory;
    if (dir.isEmpty()) {
        LockDirectory chosen = chooseLockDirectory(
            environment("XDG_RUNTIME_DIR"),
            baseDirectory(environment("XDG_CACHE_HOME"), environment("HOME"), ".cache"),
            baseDirectory(environment("XDG_DATA_HOME"), environment("HOME"), ".local/share"),
            ::getuid());
        if (chosen.path.empty()) {
            problem_ = QString::fromLocal8Bit(chosen.problem.c_str());
            return;
        }
        dir = QString::fromLocal8Bit(chosen.path.c_str());
    }
    directory_ = dir;
    path_ = QDir(dir).filePath(QStringLiteral("tacklet.lock"));
}

LockOutcome SingleInstance::acquire() {
    if (path_.isEmpty()) {
        return LockOutcome::Failed;
    }
    lock_ = std::make_unique<QLockFile>(path_);
    // Never stale by age: only a lock whose owner process is gone is taken over.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(200)) {
        return LockOutcome::Acquired;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        return LockOutcome::HeldElsewhere;
    }
    problem_ = path_ + QStringLiteral(": ") +
               (lock_->error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                             : QStringLiteral("cannot be made"));
    return LockOutcome::Failed;
}

void SingleInstance::release() {
    if (lock_) {
        lock_->unlock();
    }
}

}  // namespace tacklet
