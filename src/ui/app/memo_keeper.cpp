#include "ui/app/memo_keeper.h"

#include "core/app/command_line_text.h"
#include "core/memo/memo_text.h"
#include "core/res/string_table.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

QString fromPath(const std::string& path) {
    return QString::fromLocal8Bit(path.c_str());
}

}  // namespace

MemoKeeper::MemoKeeper(MainWindow& window)
    : QObject(&window), window_(window), clock_([] { return std::time(nullptr); }) {
    connect(&window_.desk(), &MemoDesk::memoDeleted, this, [this](const MemoRecord& record) {
        keep({&record, 1});
    });
    connect(&window_.session(), &Session::memosLoaded, this, &MemoKeeper::open);
    connect(&window_.session(), &Session::saveFinished, this, &MemoKeeper::savesDone);
}

void MemoKeeper::open() {
    file_.emplace(window_.session().filePaths().stateDir);
    const DeletedMemoFile::Loaded loaded = file_->load(clock_());
    // The start goes on whatever the file holds: the user hears of it from the icon.
    QString said;
    if (!loaded.file.ok) {
        said = interfaceString(IDS_DELETED_FILE_UNREADABLE)
                   .arg(fromPath(loaded.file.path), reasonText(loaded.file.error));
    } else if (loaded.unreadLines > 0) {
        said = interfaceString(IDS_DELETED_FILE_DAMAGED)
                   .arg(QString::number(loaded.unreadLines), fromPath(loaded.keptAs));
    }
    if (!said.isEmpty()) {
        tellTerminal(said.toStdString());
        window_.showNotice(said);
    }
    emit changed();
}

void MemoKeeper::keep(std::span<const MemoRecord> records) {
    if (!file_ || records.empty()) {
        return;
    }
    const FileResult kept = file_->keep(records, clock_());
    if (kept.ok) {
        toldNotKept_ = false;
    } else if (!toldNotKept_) {
        // The memo is gone from the screen all the same; it is here until the program ends.
        toldNotKept_ = true;
        const QString said =
            interfaceString(IDS_DELETED_NOT_KEPT).arg(fromPath(kept.path), reasonText(kept.error));
        tellTerminal(said.toStdString());
        window_.showNotice(said);
    }
    emit changed();
}

MemoKeeper::Restored MemoKeeper::restoreLast() {
    Session& session = window_.session();
    DataStore* store = session.dataStore();
    MemoDesk& desk = window_.desk();
    if (!file_ || store == nullptr || desk.dialogBusy().dialogOpen() || file_->available() == 0) {
        window_.showNotice(interfaceString(IDS_NOTHING_TO_RESTORE));
        return {};
    }
    // The file keeps it until a save that holds it is on the disk: a save already under way
    // when it comes back does not.
    const std::uint64_t heldAfter = store->saveCount() + (session.saving() ? 2 : 1);
    const std::optional<DeletedMemo> memo = file_->take(heldAfter);
    const MemoRecord& r = memo->record;
    if (desk.createStoredMemo(r.text, QRect(r.left, r.top, r.width, r.height)).outcome ==
        CreateOutcome::Failed) {
        session.endWithoutSaving();
        return {};
    }
    session.noteChange();
    Restored restored{true, firstLineOf(r.text, desk.codec())};
    const QString name = restored.firstLine.empty() ? interfaceString(IDS_MEMO_WITHOUT_TEXT)
                                                    : QString::fromStdString(restored.firstLine);
    window_.showNotice(interfaceString(IDS_MEMO_RESTORED).arg(name));
    emit changed();
    return restored;
}

void MemoKeeper::savesDone() {
    DataStore* store = window_.session().dataStore();
    if (store == nullptr) {
        return;
    }
    if (file_) {
        // A memo brought back that the data file holds now leaves the file of deleted memos;
        // one that cannot leave it yet is still not offered again.
        file_->savesDone(store->saveCount());
    }
    if (const FileResult problem = store->takeDailyCopyProblem(); !problem.ok && !toldDailyCopy_) {
        toldDailyCopy_ = true;
        const QString said = interfaceString(IDS_DAILY_COPY_FAILED)
                                 .arg(fromPath(problem.path), reasonText(problem.error));
        tellTerminal(said.toStdString());
        window_.showNotice(said);
    }
}

}  // namespace tacklet
