// Whether another program is writing the data file in place right now: the kernel tells of
// every write to a file (inotify) and of every writer that closes it. A file that another
// program writes in place and that stops at a line end for a while looks whole, and is not.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace tacklet {

class WriterWatch : public QObject {
    Q_OBJECT

  public:
    WriterWatch();
    ~WriterWatch() override;

    // Watches `file`, the file itself (not a link to it), from its directory; again whenever
    // the file may be another one now.
    void watch(const QString& file);
    // A write came since the last writer closed the file. False where nothing is told (a
    // file system that does not say, or no watch).
    bool writing() const { return writing_; }

  signals:
    // A write came, or a writer closed the file.
    void changed();

  private:
    void readEvents();

    int fd_ = -1;
    int watch_ = -1;
    QString directory_;
    QByteArray name_;
    bool writing_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tacklet
