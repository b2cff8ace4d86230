#include "ui/app/single_instance.h"

#include <QDir>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "core/app/file_paths.h"
#include "core/app/lock_directory.h"
#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

SingleInstance::SingleInstance(const StringTable& strings, const QString& directory)
    : strings_(strings) {
    QString dir = directory;
    if (dir.isEmpty()) {
        LockDirectory chosen = chooseLockDirectory(
            environment("XDG_RUNTIME_DIR"),
            baseDirectory(environment("XDG_CACHE_HOME"), environment("HOME"), ".cache"),
            baseDirectory(environment("XDG_DATA_HOME"), environment("HOME"), ".local/share"),
            ::getuid(), strings_);
        if (chosen.path.empty()) {
            problem_ = QString::fromStdString(chosen.problem);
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
               QString::fromStdString(lock_->error() == QLockFile::PermissionError
                                          ? errorText(EACCES, strings_)
                                          : strings_.text(IDS_LOCK_CANNOT_BE_MADE));
    return LockOutcome::Failed;
}

void SingleInstance::release() {
    if (lock_) {
        lock_->unlock();
    }
}

}  // namespace tacklet
