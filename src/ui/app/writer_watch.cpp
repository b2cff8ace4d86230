/*
 * Follows one file name through an inotify watch on its directory. watch() sets the name and moves
 * the watch when the directory changes. The notifier then calls readEvents(), which drains the
 * queue and reduces the events for that name to the writing_ flag; changed() follows once, after
 * the last event has been applied.
 */
#include "ui/app/writer_watch.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>
#include <climits>
#include <cstring>

namespace tacklet {

WriterWatch::WriterWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &WriterWatch::readEvents);
    }
}

WriterWatch::~WriterWatch() {
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void WriterWatch::watch(const QString& file) {
    const QFileInfo info(file);
    const QString directory = info.absolutePath();
    name_ = QFile::encodeName(info.fileName());
    // The watch covers the whole directory, so another name in it needs no new one.
    if (fd_ < 0 || directory == directory_) {
        return;
    }
    if (watch_ >= 0) {
        ::inotify_rm_watch(fd_, watch_);
    }
    directory_ = directory;
    writing_ = false;
    // The directory's, so that a file put in place by a rename is watched as well.
    watch_ = ::inotify_add_watch(fd_, QFile::encodeName(directory).constData(),
                                 IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO |
                                     IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR);
}

void WriterWatch::readEvents() {
    // Room for at least sixteen events with the longest names, aligned so that the bytes can be
    // read as inotify_event.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool news = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len counts the padding after the name too, so this lands on the next event; it comes
            // before the checks because they skip with continue.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Some were lost: nothing is known.
                writing_ = false;
                news = true;
                continue;
            }
            // An event about the directory itself has len 0 and no name to compare.
            if (event->len == 0 || std::strcmp(event->name, name_.constData()) != 0) {
                continue;
            }
            // A directory made under this name gives IN_CREATE | IN_ISDIR, which fails the
            // comparison and does not count as writing.
            if ((event->mask & IN_MODIFY) != 0 ||
                (event->mask & (IN_CREATE | IN_ISDIR)) == IN_CREATE) {
                writing_ = true;  // made or written, and open for writing until closed
            } else if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) !=
                       0) {
                writing_ = false;  // closed, or another file now: renamed whole into place
            }
            news = true;
        }
    }
    if (news) {
        emit changed();
    }
}

}  // namespace tacklet
