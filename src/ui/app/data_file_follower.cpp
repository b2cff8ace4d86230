#include "ui/app/data_file_follower.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRect>
#include <QSignalBlocker>

#include <sys/stat.h>
#include <algorithm>

#include "core/app/command_line_text.h"
#include "core/memo/reload_plan.h"
#include "core/platform/posix_path.h"
#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/data_store.h"
#include "core/store/memo_merge.h"
#include "ui/app/main_window.h"
#include "ui/app/memo_keeper.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// What the follower decided, for a report of a sync surprise:
// QT_LOGGING_RULES=tacklet.follow.debug=true.
Q_LOGGING_CATEGORY(followLog, "tacklet.follow", QtWarningMsg)

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The file a link ends at, or the path itself.
QString resolved(const std::string& path) {
    const std::optional<std::string> real = realPath(path);
    return real ? QString::fromLocal8Bit(real->c_str()) : QString();
}

}  // namespace

DataFileFollower::DataFileFollower(MainWindow& window, FollowTimings timings)
    : window_(window), timings_(timings) {
    lookTimer_.setSingleShot(true);
    connect(&lookTimer_, &QTimer::timeout, this, &DataFileFollower::look);
    connect(&pollTimer_, &QTimer::timeout, this, &DataFileFollower::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DataFileFollower::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DataFileFollower::changed);
    connect(&writers_, &WriterWatch::changed, this, &DataFileFollower::changed);
    connect(&window_.session(), &Session::saveFinished, this, &DataFileFollower::afterSave);
}

DataFileFollower::~DataFileFollower() {
    window_.session().holdAutomaticSaves(nullptr);
}

void DataFileFollower::start() {
    if (started_ || window_.session().dataStore() == nullptr) {
        return;
    }
    started_ = true;
    previous_ = takeLook();
    window_.session().holdAutomaticSaves([this] { return onItsWay(); });
    watch();
}

DataFileFollower::Look DataFileFollower::takeLook() const {
    Look look;
    const DataStore& store = *window_.session().dataStore();
    const std::string path = store.dataPath();
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return look;
    }
    look.exists = true;
    look.device = before.st_dev;
    look.inode = before.st_ino;
    look.size = before.st_size;
    look.modified = nanoseconds(before.st_mtim);
    look.changed = nanoseconds(before.st_ctim);
    // A link or a file of someone else's that took the file's place is not read at all.
    if (const FileResult problem = store.outsideFileProblem(); !problem.ok) {
        look.refused = problem.error;
        return look;
    }
    // Only a regular file is read, and without waiting for it (readWholeFile sees to that).
    look.readable = S_ISREG(before.st_mode) && readWholeFile(path, look.bytes).ok;
    return look;
}

void DataFileFollower::watch() {
    const DataStore& store = *window_.session().dataStore();
    const std::string path = store.dataPath();
    QStringList directories{QDir::cleanPath(QString::fromLocal8Bit(store.directory().c_str()))};
    QStringList files;
    // Through the user's own link, also the directory the file really is in (a synced folder,
    // say). The file itself for writes in place: the file there now, not the one a rename
    // replaced.
    const QString real =
        store.outsideFileProblem().ok ? resolved(path) : QString::fromLocal8Bit(path.c_str());
    writers_.watch(real.isEmpty() ? QString::fromLocal8Bit(path.c_str()) : real);
    struct stat st {};
    if (!real.isEmpty() && ::stat(real.toLocal8Bit().constData(), &st) == 0) {
        directories << QFileInfo(real).absolutePath();
        files << real;
        if (watcher_.files().contains(real) && st.st_ino != watchedInode_) {
            watcher_.removePath(real);
        }
        watchedInode_ = st.st_ino;
    }
    for (const QString& p : watcher_.files()) {
        if (!files.contains(p)) {
            watcher_.removePath(p);
        }
    }
    for (const QString& p : watcher_.directories()) {
        if (!directories.contains(p)) {
            watcher_.removePath(p);
        }
    }
    bool missed = false;
    for (const QString& p : directories + files) {
        if (!watcher_.files().contains(p) && !watcher_.directories().contains(p) &&
            !watcher_.addPath(p)) {
            missed = true;
        }
    }
    // Where nothing tells of changes, look now and then.
    if (missed && !pollTimer_.isActive()) {
        pollTimer_.start(timings_.fallbackPollMs);
    }
}

void DataFileFollower::changed() {
    if (!started_) {
        return;
    }
    // A file replaced is watched no more: watch what is there now.
    watch();
    if (!lookTimer_.isActive()) {
        lookTimer_.start(timings_.firstLookMs);
    }
}

bool DataFileFollower::busy() const {
    return window_.desk().dialogBusy().dialogOrMessageOpen() || window_.session().saving();
}

bool DataFileFollower::onItsWay() const {
    return lookTimer_.isActive() || writers_.writing();
}

void DataFileFollower::look() {
    Session& session = window_.session();
    if (session.quitting()) {
        return;
    }
    Look now = takeLook();
    if (!previous_ || now != *previous_) {
        // Still changing: look again until two looks agree.
        previous_ = std::move(now);
        unchangedFor_.start();
        lookTimer_.start(timings_.lookMs);
        return;
    }
    // Neither read nor written: the memos stay, and the user hears of it once.
    if (now.refused != 0) {
        if (refusalTold_ != now.refused) {
            refusalTold_ = now.refused;
            tell(interfaceString(IDS_FILE_NOT_FOLLOWED)
                     .arg(QString::fromStdString(session.dataStore()->dataPath()),
                          reasonText(now.refused)));
        }
        emit nothingNew();
        return;
    }
    refusalTold_ = 0;
    // Gone, or not a regular file: nothing to follow. The next save says what is wrong.
    if (!now.readable) {
        emit nothingNew();
        return;
    }
    DataStore& store = *session.dataStore();
    const DataStore::KnownFile file = store.knownFile();
    if (file.seen && file.exists && file.bytes == now.bytes) {
        emit nothingNew();  // the program's own, or taken on already
        return;
    }
    // Still open for writing: not finished, however whole it looks; looked at again once
    // the writer closes it.
    if (writers_.writing()) {
        emit beingWritten();
        return;
    }
    // A file that ends inside a line may be written still.
    if (!endsWhole(now.bytes) && unchangedFor_.elapsed() < timings_.unfinishedMs) {
        lookTimer_.start(timings_.lookMs);
        return;
    }
    if (busy()) {
        lookTimer_.start(timings_.waitMs);
        emit waiting();
        return;
    }
    DataFileView view = readDataFile(now.bytes);
    if (view.unreadLines() > 0) {
        qCDebug(followLog) << "another version with" << view.unreadLines()
                           << "lines not read whole: kept, the memos shown saved";
        // The memos on the screen stay, and are saved; the save keeps the other version first.
        session.saveInBackground(SaveTrigger::Automatic);
        return;
    }
    merge(now.bytes, view);
}

bool DataFileFollower::show(const std::vector<MemoRecord>& records) {
    MemoDesk& desk = window_.desk();
    std::vector<MemoWindow*> memos = desk.memos();
    // A new memo whose first edit is not confirmed is no memo of the file's.
    memos.erase(std::remove_if(memos.begin(), memos.end(),
                               [&](MemoWindow* memo) { return desk.unconfirmed(memo); }),
                memos.end());
    std::vector<MemoRecord> shown;
    shown.reserve(memos.size());
    for (MemoWindow* memo : memos) {
        shown.push_back(memo->record());
    }
    const ReloadPlan plan = planReload(shown, records);
    // The memos the other version removed are kept as deleted ones (the desk is quiet below).
    std::vector<MemoRecord> removed;
    for (std::size_t i : plan.remove) {
        removed.push_back(shown[i]);
        qCDebug(followLog).noquote() << "removed from the screen:" << shown[i].left << shown[i].top
                                     << QString::fromStdString(shown[i].text);
    }
    window_.memoKeeper().keep(removed);
    // Taking the file's memos on is no change of the user's to save.
    QSignalBlocker quiet(&desk);
    for (std::size_t i : plan.remove) {
        desk.destroyMemo(memos[i]);
    }
    for (auto [i, j] : plan.update) {
        const MemoRecord& r = records[j];
        memos[i]->setMemoGeometry(QRect(r.left, r.top, r.width, r.height));
        if (memos[i]->windowText() != r.text) {
            memos[i]->setWindowText(r.text);
        }
    }
    // Each new memo comes to the front as it shows: the file's front one last.
    for (auto j = plan.create.rbegin(); j != plan.create.rend(); ++j) {
        const MemoRecord& r = records[*j];
        if (desk.createStoredMemo(r.text, QRect(r.left, r.top, r.width, r.height)).outcome ==
            CreateOutcome::Failed) {
            window_.session().endWithoutSaving();
            return false;
        }
    }
    return true;
}

void DataFileFollower::merge(const std::string& bytes, const DataFileView& view) {
    Session& session = window_.session();
    DataStore& store = *session.dataStore();
    const std::vector<MemoRecord> theirs = view.memoRecords();
    const std::vector<MemoRecord> ours = window_.desk().records();
    const std::vector<std::vector<MemoRecord>> versions = store.sharedVersions();
    const std::size_t base = chooseBase(versions, theirs);
    const MemoMerge merged = mergeMemos(versions[base], ours, theirs);
    qCDebug(followLog) << "another version:" << theirs.size() << "memos," << ours.size()
                       << "shown, against version" << base << "of" << versions.size() << "("
                       << versions[base].size() << "memos):" << merged.records.size() << "merged";
    // A version that removes every memo at once never does so without a trace.
    if (theirs.empty() && !ours.empty()) {
        store.keepCopy(KeptVersion::Kind::Emptied, ours);
    }
    if (!show(merged.records)) {
        return;
    }
    const bool asItIs = sameMemos(merged.records, theirs);
    store.adopt(bytes, asItIs ? theirs : merged.records, !asItIs);
    if (!asItIs) {
        // What this side adds to theirs goes back to the other side.
        session.saveInBackground(SaveTrigger::Automatic);
    }
    tellMerged(merged);
    afterSave(SaveTrigger::Automatic);
    emit followed();
}

void DataFileFollower::tellMerged(const MemoMerge& merge) {
    if (merge.changedOnBoth > 0) {
        tell(interfaceString(IDS_MERGED_CHANGED_ON_BOTH).arg(merge.changedOnBoth));
    }
    if (merge.keptOverRemoval > 0) {
        tell(interfaceString(IDS_MERGED_KEPT_OVER_REMOVAL).arg(merge.keptOverRemoval));
    }
}

void DataFileFollower::afterSave(SaveTrigger trigger) {
    DataStore* store = window_.session().dataStore();
    if (store == nullptr) {
        return;
    }
    // A save that found another version first merged it: the screen shows the merge too, with
    // whatever changed on it since the save began.
    if (std::optional<MergedOnSave> saved = store->takeMergedOnSave();
        saved && !window_.session().quitting()) {
        const std::vector<MemoRecord> target =
            mergeMemos(saved->given, window_.desk().records(), saved->written).records;
        qCDebug(followLog) << "a save merged another version:" << saved->given.size()
                           << "memos given," << saved->written.size() << "written," << target.size()
                           << "shown";
        if (!show(target)) {
            return;
        }
        if (!sameMemos(target, saved->written)) {
            window_.session().noteChange();
        }
        MemoMerge told;
        told.changedOnBoth = saved->changedOnBoth;
        told.keptOverRemoval = saved->keptOverRemoval;
        tellMerged(told);
        emit followed();
    }
    for (const KeptVersion& kept : store->takeKeptVersions()) {
        const QString path = QString::fromLocal8Bit(kept.path.c_str());
        switch (kept.kind) {
            case KeptVersion::Kind::Damaged:
                tell(interfaceString(IDS_DAMAGED_VERSION_KEPT).arg(path), trigger);
                break;
            case KeptVersion::Kind::Emptied:
                tell(interfaceString(IDS_EMPTIED_KEPT).arg(path), trigger);
                break;
            case KeptVersion::Kind::Typed:
                break;  // the next start names it
        }
    }
    if (const FileResult backup = store->takeBackupProblem(); !backup.ok) {
        tell(interfaceString(IDS_BACKUP_NOT_WRITTEN)
                 .arg(QString::fromLocal8Bit(backup.path.c_str()), reasonText(backup.error)),
             trigger);
    }
}

void DataFileFollower::tell(const QString& text, SaveTrigger trigger) {
    emit told(text);
    if (trigger == SaveTrigger::Signal || trigger == SaveTrigger::Session ||
        window_.session().quitting()) {
        // Nobody is there to read it on the screen.
        tellTerminal(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString());
        return;
    }
    window_.showNotice(text);
}

}  // namespace tacklet
