// Only one Tacklet runs per user: a lock file in the user's runtime directory.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tacklet {

class SingleInstance {
  public:
    // The lock lives in `directory` (the runtime directory when empty).
    explicit SingleInstance(const QString& directory = {});

    // False when another running copy holds the lock. A lock left by a crashed copy is taken
    // over; a live owner never is.
    bool acquire();

    QString lockPath() const { return path_; }

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tacklet
