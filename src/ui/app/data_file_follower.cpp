#include "ui/app/data_file_follower.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRect>
#include <QSignalBlocker>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>

#include "core/app/command_line_text.h"
#include "core/memo/reload_plan.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/data_store.h"
#include "ui/app/main_window.h"
#include "ui/app/memo_keeper.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The file a link ends at, or the path itself.
QString resolved(const std::string& path) {
    QString real;
    if (char* r = ::realpath(path.c_str(), nullptr)) {
        real = QString::fromLocal8Bit(r);
        std::free(r);
    }
    return real;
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
    connect(&window_.session(), &Session::saveFinished, this, &DataFileFollower::tellKept);
}

DataFileFollower::~DataFileFollower() = default;

void DataFileFollower::start() {
    if (started_ || window_.session().dataStore() == nullptr) {
        return;
    }
    started_ = true;
    previous_ = takeLook();
    snapshot();
    watch();
}

void DataFileFollower::snapshot() {
    shown_ = window_.desk().records();
}

DataFileFollower::Look DataFileFollower::takeLook() const {
    Look look;
    const std::string path = window_.session().dataStore()->dataPath();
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
    // Only a regular file is read, and without waiting for it (readWholeFile sees to that).
    look.readable = S_ISREG(before.st_mode) && readWholeFile(path, look.bytes).ok;
    return look;
}

void DataFileFollower::watch() {
    const DataStore& store = *window_.session().dataStore();
    const std::string path = store.dataPath();
    QStringList directories{QDir::cleanPath(QString::fromLocal8Bit(store.directory().c_str()))};
    QStringList files;
    // Through a link, also the directory the file really is in (a synced folder, say). The
    // file itself for writes in place: the file there now, not the one a rename replaced.
    const QString real = resolved(path);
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
    return telling_ > 0 || window_.desk().dialogBusy().dialogOrMessageOpen() ||
           window_.session().saving();
}

bool DataFileFollower::holdsOurChanges(const DataFileView& view) const {
    // Saved or not, a change of ours that the other version lacks would be lost with it: the
    // other program may have written its version before it had ours.
    return holdsChangesSince(shown_, window_.desk().records(), view.memoRecords());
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
    // Gone, or not a regular file: nothing to follow. The next save says what is wrong.
    if (!now.readable) {
        emit nothingNew();
        return;
    }
    DataStore& store = *session.dataStore();
    const DataStore::Known known = store.known();
    if (known.known && known.exists && known.bytes == now.bytes) {
        emit nothingNew();  // the program's own, or taken on already
        return;
    }
    // Still open for writing: not finished, however whole it looks; looked at again once
    // the writer closes it. The program's own saves go on meanwhile and keep it as found.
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
    if (view.unreadLines() == 0 && holdsOurChanges(view)) {
        takeOn(now.bytes, view);
        return;
    }
    // The memos on the screen stay, and are saved; the save keeps the other version first.
    session.save(SaveTrigger::Automatic);
}

void DataFileFollower::takeOn(const std::string& bytes, const DataFileView& view) {
    MemoDesk& desk = window_.desk();
    const std::vector<MemoRecord> incoming = view.memoRecords();
    const std::vector<MemoWindow*> memos = desk.memos();
    std::vector<MemoRecord> shown;
    shown.reserve(memos.size());
    for (MemoWindow* memo : memos) {
        shown.push_back(memo->record());
    }
    const ReloadPlan plan = planReload(shown, incoming);
    // The memos the other version removed are kept as deleted ones (the desk is quiet below).
    std::vector<MemoRecord> removed;
    for (std::size_t i : plan.remove) {
        removed.push_back(shown[i]);
    }
    window_.memoKeeper().keep(removed);
    {
        // Taking the file's memos on is no change of the user's to save.
        QSignalBlocker quiet(&desk);
        for (std::size_t i : plan.remove) {
            desk.destroyMemo(memos[i]);
        }
        for (auto [i, j] : plan.update) {
            const MemoRecord& r = incoming[j];
            memos[i]->setMemoGeometry(QRect(r.left, r.top, r.width, r.height));
            if (memos[i]->windowText() != r.text) {
                memos[i]->setWindowText(r.text);
            }
        }
        // Each new memo comes to the front as it shows: the file's front one last.
        for (auto j = plan.create.rbegin(); j != plan.create.rend(); ++j) {
            const MemoRecord& r = incoming[*j];
            if (desk.createMemo(r.text, r.left, r.top, r.width, r.height, false) ==
                CreateOutcome::Failed) {
                window_.session().endWithoutSaving();
                return;
            }
        }
    }
    window_.session().dataStore()->adopt(bytes);
    snapshot();
    emit followed();
}

void DataFileFollower::tellKept(SaveTrigger trigger) {
    DataStore* store = window_.session().dataStore();
    if (store == nullptr) {
        return;
    }
    for (const KeptVersion& kept : store->takeKeptVersions()) {
        const QString path = QString::fromLocal8Bit(kept.path.c_str());
        if (trigger == SaveTrigger::Signal || trigger == SaveTrigger::Session ||
            window_.session().quitting()) {
            // Nobody is there to read a message box.
            tellTerminal(interfaceString(IDS_OTHER_VERSION_KEPT_LINE)
                             .arg(QString::fromStdString(store->dataPath()), path)
                             .toStdString());
            continue;
        }
        // Shown without waiting for it; another version waits until it is read.
        ++telling_;
        emit told(path);
        openMessage(
            window_.dialogOwner(), QStringLiteral("Tacklet"),
            interfaceString(kept.damaged ? IDS_DAMAGED_VERSION_KEPT : IDS_OTHER_VERSION_KEPT)
                .arg(path),
            QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, "OtherVersionBox",
            [guard = QPointer<DataFileFollower>(this)](QMessageBox::StandardButton) {
                if (guard) {
                    --guard->telling_;
                }
            });
    }
}

}  // namespace tacklet
