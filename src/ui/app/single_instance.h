// Only one Tacklet runs per user: a lock file in a directory that only the user can write to
// (the runtime directory, else one of the user's own below the cache or data directory).
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tacklet {

class StringTable;

enum class LockOutcome {
    Acquired,
    HeldElsewhere,  // another running copy holds it
    Failed,         // no lock could be made; problem() says why
};

class SingleInstance {
  public:
    // The lock lives in `directory`; when empty, in the directory chosen from the environment
    // (XDG_RUNTIME_DIR, XDG_CACHE_HOME, XDG_DATA_HOME, HOME). A problem is said in the language
    // of `strings`, which must outlive the object.
    explicit SingleInstance(const StringTable& strings, const QString& directory = {});

    // A lock left by a crashed copy is taken over; a live owner's never is.
    LockOutcome acquire();
    // Gives the lock up; the end of the object does too.
    void release();

    QString lockPath() const { return path_; }
    // Where the lock lives (the command socket lives there too); empty when nowhere would do.
    QString directory() const { return directory_; }
    QString problem() const { return problem_; }

  private:
    const StringTable& strings_;
    QString directory_;
    QString path_;
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tacklet
