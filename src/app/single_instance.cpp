#include "app/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace tacklet {

SingleInstance::SingleInstance(const QString& directory) {
    QString dir = directory.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                      : directory;
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("tacklet.lock"));
}

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(path_);
    // Never stale by age: only a lock whose owner process is gone is taken over.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(200);
}

}  // namespace tacklet
