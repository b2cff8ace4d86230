// Following the data file when another program changes it (a sync tool bringing the memos of
// another machine). The directory is watched, as sync tools replace files by renaming, and so is
// the file, for programs that write it in place. Once the file is whole and has stopped
// changing:
// - the program's own saves, and a version taken on already, are nothing new;
// - a file another program still has open for writing is not finished, however whole it looks;
// - another version is merged with the memos shown against the version both sides last shared
//   (core/store/memo_merge): the changes of both stay, memos that did not change keep their
//   windows, and what the merge adds to the other version is saved, so that both machines end
//   with the same file;
// - a version that cannot be read whole is kept beside the data file and the memos shown are
//   saved; one that became a link, or another user's file, is neither read nor written.
// Nothing stops for any of it: the user is told by the icon (a tray message or the desktop
// icon's hint), never by a message box. Nothing happens while a dialog or a message box of the
// program is open: the change waits for it to close.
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
struct MemoMerge;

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
    // The memos of another program's version are on the desk now, merged with those shown.
    void followed();
    // The user was told `text`.
    void told(const QString& text);

  private:
    struct Look {
        bool exists = false;
        bool readable = false;
        int refused = 0;  // why the file is neither read nor written (a FileResult's error)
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
    // Another version on the way: automatic saves wait for the merge.
    bool onItsWay() const;
    void merge(const std::string& bytes, const DataFileView& view);
    // Makes the desk show `records`, each memo that stays in its window.
    bool show(const std::vector<MemoRecord>& records);
    void tellMerged(const MemoMerge& merge);
    void afterSave(SaveTrigger trigger);
    void tell(const QString& text, SaveTrigger trigger = SaveTrigger::Automatic);

    MainWindow& window_;
    FollowTimings timings_;
    QFileSystemWatcher watcher_;
    WriterWatch writers_;
    QTimer lookTimer_;
    QTimer pollTimer_;
    std::uint64_t watchedInode_ = 0;
    bool started_ = false;
    int refusalTold_ = 0;  // the refusal the user was told of, until the file is fine again
    std::optional<Look> previous_;
    QElapsedTimer unchangedFor_;
};

}  // namespace tacklet
