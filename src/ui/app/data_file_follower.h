// Following the data file when another program changes it (a sync tool bringing the memos of
// another machine). The directory is watched, as sync tools replace files by renaming, and so is
// the file, for programs that write it in place. Once the file is whole and has stopped
// changing:
// - the program's own saves, and a version taken on already, are nothing new;
// - a file another program still has open for writing is not finished, however whole it looks;
// - when the new version holds every change made on the screen since the memos were loaded or
//   last taken on, its memos take the place of the memos shown, and memos that did not change
//   keep their windows;
// - else, or when the new file cannot be read whole, the memos on the screen stay and are
//   saved; the other version is kept beside the data file first, and the user is told once
//   where.
// Nothing happens while a dialog or a message box of the program is open: the change waits for
// it to close.
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/save_policy.h"
#include "core/store/memo_record.h"
#include "ui/app/writer_watch.h"

namespace tacklet {

class MainWindow;
struct DataFileView;

struct FollowTimings {
    int firstLookMs = 100;      // after the first sign of a change
    int lookMs = 250;           // between two looks that must agree
    int unfinishedMs = 3000;    // a file that ends inside a line, unchanged this long, is done
    int waitMs = 500;           // between looks while a dialog or a save is under way
    int fallbackPollMs = 1000;  // where nothing can be watched
};

class DataFileFollower : public QObject {
    Q_OBJECT

  public:
    explicit DataFileFollower(MainWindow& window, FollowTimings timings = {});
    ~DataFileFollower() override;

    // Call once the stored memos are on the desk.
    void start();

  signals:
    // The file stopped changing and holds nothing to follow: the program's own version, one
    // taken on already, or no file at all.
    void nothingNew();
    // Another program's version waits for a dialog of the program, or a save, to end.
    void waiting();
    // Another program still writes the file: it waits until that program closes it.
    void beingWritten();
    // The memos of another program's version are on the desk now.
    void followed();
    // The user was told that another version was kept at `path`.
    void told(const QString& path);

  private:
    struct Look {
        bool exists = false;
        bool readable = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds
        std::int64_t changed = 0;
        std::string bytes;
        friend bool operator==(const Look&, const Look&) = default;
    };

    Look takeLook() const;
    void watch();
    void changed();
    void look();
    bool busy() const;
    bool holdsOurChanges(const DataFileView& view) const;
    void takeOn(const std::string& bytes, const DataFileView& view);
    void tellKept(SaveTrigger trigger);
    void snapshot();

    MainWindow& window_;
    FollowTimings timings_;
    QFileSystemWatcher watcher_;
    WriterWatch writers_;
    QTimer lookTimer_;
    QTimer pollTimer_;
    std::uint64_t watchedInode_ = 0;
    bool started_ = false;
    int telling_ = 0;  // boxes open that tell where another version was kept
    std::optional<Look> previous_;
    QElapsedTimer unchangedFor_;
    // What the screen showed at the last load or take-over: the version the other program
    // and this one last shared, as far as this one knows.
    std::vector<MemoRecord> shown_;
};

}  // namespace tacklet
