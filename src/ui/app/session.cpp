#include "ui/app/session.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "core/app/command_line_text.h"
#include "core/app/settings_move.h"
#include "core/res/string_table.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

QString reasonText(const FileResult& result) {
    // The qualified name is needed: inside this function a plain reasonText would find the
    // function itself, which hides the one for a bare error.
    return tacklet::reasonText(result.error);
}

// How many times in a row an automatic save waits for another program's version.
constexpr int kAutomaticSaveHolds = 10;

// The settings file of this run, once one left at its old place is moved: said in one line.
std::string settingsFileOf(const FilePaths& paths) {
    const SettingsMove move = moveOldSettings(paths);
    const QString from = QString::fromStdString(move.from);
    const QString to = QString::fromStdString(move.to);
    QString said;
    switch (move.outcome) {
        case SettingsMove::Outcome::NothingThere:
            break;
        case SettingsMove::Outcome::Moved:
            said = interfaceString(IDS_SETTINGS_MOVED).arg(from, to);
            break;
        case SettingsMove::Outcome::BothThere:
            said = interfaceString(IDS_SETTINGS_IN_BOTH_PLACES).arg(from, to);
            break;
        case SettingsMove::Outcome::NotMoved:
            said = interfaceString(IDS_SETTINGS_NOT_MOVED)
                       .arg(from, to, tacklet::reasonText(move.error));
            break;
        case SettingsMove::Outcome::NotAFile:
            said = interfaceString(IDS_SETTINGS_OLD_NOT_A_FILE).arg(from, to);
            break;
    }
    if (!said.isEmpty()) {
        tellTerminal(said.toStdString());
    }
    return move.use;
}

class ManagedSessionEnd : public SessionEnd {
  public:
    explicit ManagedSessionEnd(QSessionManager& manager) : manager_(manager) {}
    bool allowsInteraction() override { return manager_.allowsInteraction(); }
    void cancel() override { manager_.cancel(); }
    void release() override { manager_.release(); }

  private:
    QSessionManager& manager_;
};

}  // namespace

Session::Session(Settings& settings, MemoDesk& desk, SessionOptions options, QWidget* owner)
    : settings_(settings),
      desk_(desk),
      options_(std::move(options)),
      owner_(owner),
      settingsFile_(settingsFileOf(options_.paths)) {
    // The options and the memo font come first; the font is measured when the memos are
    // loaded.
    struct stat st {};
    settingsExisted_ = ::lstat(settingsFile_.path().c_str(), &st) == 0;
    settingsRead_ = settingsFile_.load(systemLogFont, settings_, largestFontHeight(screenDpi()));
    autoSaveTimer_.setSingleShot(true);
    autoSaveTimer_.setInterval(options_.autoSaveDelayMs);
    connect(&autoSaveTimer_, &QTimer::timeout, this, [this] {
        // Saved once the other version is merged, which saves too.
        if (holdAutomaticSaves_ && holdAutomaticSaves_() && savesHeld_ < kAutomaticSaveHolds) {
            ++savesHeld_;
            autoSaveTimer_.start();
            return;
        }
        savesHeld_ = 0;
        saveInBackground(SaveTrigger::Automatic);
    });
    // Told to quit, Qt would next close every window, and a memo closed is a memo deleted.
    QCoreApplication::instance()->installEventFilter(this);
}

Session::~Session() = default;

bool Session::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of other objects too, so the receiver is
    // checked as well as the type. Returning true keeps the event from Qt's own handling; quit
    // leaves the event loop instead.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        saveAndQuit(SaveTrigger::Session);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Session::loadMemos() {
    const FilePaths& paths = options_.paths;
    // The memos an earlier version kept beside the program in a system directory come along.
    if (const std::string left =
            dataFileLeftBehind(paths.programDir, paths.dataDirectory, ::getuid());
        !left.empty()) {
        const FileResult moved = takeOverDataFile(left, paths.dataDirectory);
        const QString from = QString::fromStdString(left);
        const QString said =
            moved.ok ? interfaceString(IDS_MEMOS_TAKEN_OVER)
                           .arg(from, QString::fromStdString(paths.dataDirectory))
                     : interfaceString(IDS_MEMOS_NOT_TAKEN_OVER)
                           .arg(from, QString::fromStdString(moved.path), reasonText(moved));
        tellTerminal(said.toStdString());
    }
    store_.emplace(paths.dataDirectory, paths.stateDir);
    if (!paths.stateDir.empty()) {
        store_->keepDailyCopiesIn(paths.stateDir + kDailyCopiesFolder);
    }
    saver_ = std::make_unique<BackgroundSaver>(*store_, settingsFile_);
    store_->removeStaleTemporaries();
    DataStore::Loaded stored = store_->load();
    // The memos take their minimum size from the font as they are made: a size set once they
    // are on the screen would have the window manager take every one of them over again.
    desk_.applyMemoFont();
    desk_.holdShowing(stored.contents.records.size());
    for (const StoredRecord& r : stored.contents.records) {
        if (desk_.createStoredMemo(stored.contents.text(r), QRect(r.left, r.top, r.width, r.height))
                .outcome == CreateOutcome::Failed) {
            endWithoutSaving();
            return;
        }
    }
    desk_.showHeld();
    loaded_ = true;
    firstStart_ = !stored.exists && !settingsExisted_;
    emit memosLoaded();
    reportDamage(stored);
}

void Session::reportDamage(const DataStore::Loaded& stored) {
    QString file = QString::fromStdString(store_->dataPath());
    QString kept =
        stored.keptAs.empty()
            ? QString()
            : interfaceString(IDS_DAMAGED_KEPT_AS).arg(QString::fromStdString(stored.keptAs));
    if (!stored.file.ok) {
        showMessage(owner_, QStringLiteral("Tacklet"),
                    interfaceString(IDS_DATA_UNREADABLE).arg(file, reasonText(stored.file), kept),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, "DamagedFileBox");
    } else if (stored.contents.unreadLines() > 0) {
        showMessage(owner_, QStringLiteral("Tacklet"),
                    interfaceString(IDS_DATA_DAMAGED)
                        .arg(file, QString::number(stored.contents.unreadLines()), kept),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, "DamagedFileBox");
    }
    // What the last run kept as it ended: told without waiting for an answer.
    for (const std::string& kept : stored.keptAtTheEnd) {
        openMessage(owner_, QStringLiteral("Tacklet"),
                    interfaceString(IDS_TYPED_KEPT).arg(QString::fromStdString(kept)),
                    QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, "TypedKeptBox");
    }
    // A settings file that is there but cannot be read is never replaced either.
    if (!settingsRead_.ok) {
        showMessage(owner_, QStringLiteral("Tacklet"),
                    interfaceString(IDS_SETTINGS_UNREADABLE)
                        .arg(QString::fromStdString(settingsRead_.path), reasonText(settingsRead_)),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
                    "SettingsUnreadableBox");
    }
}

std::vector<MemoRecord> Session::endingRecords() {
    std::vector<MemoRecord> typed = desk_.records(true);
    // A classic file stays classic unless its user chose otherwise: the memo as it was before
    // the dialog opened, as the classic program stores it, and the text as typed kept whole.
    if (store_->encoding() != TextEncoding::Cp932 ||
        encodingOf(formatDataFile(typed, TextEncoding::Cp932)) == TextEncoding::Cp932) {
        return typed;
    }
    store_->keepCopy(KeptVersion::Kind::Typed, typed);
    return desk_.records(false);
}

// The timer is not started again by later changes, so steady typing cannot put the save off. With
// a delay of 1000 ms, changes at 0, 300 and 900 ms share the save at 1000 ms, and one at 1100 ms
// is saved at 2100 ms.
void Session::noteChange() {
    // One save for a burst of changes, soon after the first of them.
    if (loaded_ && !quitting_ && !autoSaveTimer_.isActive()) {
        autoSaveTimer_.start();
    }
}

bool Session::saveAndWait(SaveTrigger trigger) {
    // Before the stored memos are loaded there is nothing to save, and writing would lose them.
    if (!loaded_ || !saver_) {
        return true;
    }
    // Ending with a dialog open keeps what the user typed in it.
    const bool ending = trigger == SaveTrigger::Signal || trigger == SaveTrigger::Session;
    return writeAndReport(trigger, ending ? endingRecords() : desk_.records(false),
                          [] { return true; });
}

bool Session::writeAndReport(SaveTrigger trigger, std::vector<MemoRecord> records,
                             const std::function<bool()>& mayAsk, const Told& told, bool announce) {
    autoSaveTimer_.stop();
    const SaveOutcome outcome = saver_->saveNow(SaveJob{std::move(records), settings_});
    const bool goOn = report(trigger, outcome, mayAsk);
    // Answered before anything the save makes happen.
    if (told) {
        told(outcome, goOn);
    }
    if (announce) {
        emit saveFinished(trigger, outcome.ok());
    }
    return goOn;
}

void Session::saveInBackground(SaveTrigger trigger, std::function<void(const SaveOutcome&)> told) {
    if (!loaded_ || !saver_) {
        if (told) {
            told({});
        }
        return;
    }
    autoSaveTimer_.stop();
    SaveJob job{saver_->takeSpareRecords(), settings_};
    desk_.recordsInto(job.records, false);
    // Written in the background; a failure is told when the disk has answered.
    saver_->saveLater(std::move(job),
                      [this, trigger, told = std::move(told)](const SaveOutcome& outcome) {
                          QMetaObject::invokeMethod(
                              this,
                              [this, trigger, told, outcome] {
                                  report(trigger, outcome, [] { return true; });
                                  if (told) {
                                      told(outcome);
                                  }
                                  emit saveFinished(trigger, outcome.ok());
                              },
                              Qt::QueuedConnection);
                      });
}

void Session::waitForSaves() {
    if (saver_) {
        saver_->waitIdle();
    }
    // A finished write has only queued its report. This runs the queued calls now, without waiting
    // for the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool Session::report(SaveTrigger trigger, const SaveOutcome& outcome,
                     const std::function<bool()>& mayAsk) {
    // The settings are looked at only when the memos' part gives true: a user who cancels the
    // closing over the memos is not asked a second time about the settings.
    return reportFile(trigger, outcome.memos, outcome.write, IDS_SAVE_FAILED,
                      IDS_SAVE_FAILED_AT_CLOSE, memosFailure_, mayAsk) &&
           reportFile(trigger, outcome.settings, outcome.write, IDS_SETTINGS_SAVE_FAILED,
                      IDS_SETTINGS_SAVE_FAILED_AT_CLOSE, settingsFailure_, mayAsk);
}

bool Session::reportFile(SaveTrigger trigger, const FileResult& result, std::uint64_t write,
                         StringId message, StringId messageAtClose, FailureTold& told,
                         const std::function<bool()>& mayAsk) {
    if (result.ok) {
        told.told = false;
        return true;
    }
    // Asking the session manager for leave to ask is itself a request: only when it matters.
    const bool interaction = trigger == SaveTrigger::Session && mayAsk();
    const SaveFailurePolicy policy = saveFailurePolicy(trigger, told.told, interaction);
    told.told = policy.told;
    QString file = QString::fromStdString(result.path);
    switch (policy.notice) {
        case FailureNotice::Quiet:
            return false;
        case FailureNotice::Warn:
            // Shown without waiting for it: nothing, a command least of all, waits behind it.
            if (write != told.shownForWrite) {
                told.shownForWrite = write;
                openMessage(owner_, QStringLiteral("Tacklet"),
                            interfaceString(message).arg(file, reasonText(result)),
                            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
                            "SaveFailedBox");
            }
            return false;
        case FailureNotice::Ask:
            return showMessage(owner_, QStringLiteral("Tacklet"),
                               interfaceString(messageAtClose).arg(file, reasonText(result)),
                               QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel, "SaveFailedBox") == QMessageBox::Ok;
        case FailureNotice::Log:
            tellTerminal(
                interfaceString(IDS_SAVE_FAILED_LINE).arg(file, reasonText(result)).toStdString());
            return false;
        case FailureNotice::Answer:
            return false;
    }
    return false;
}

void Session::closeProgram() {
    if (quitting_) {
        return;
    }
    if (saveAndWait(SaveTrigger::Close)) {
        quit();
    }
}

void Session::quitOnCommand(const std::function<void(const SaveOutcome&)>& told) {
    if (quitting_ || !loaded_ || !saver_) {
        told({});
        if (!quitting_) {
            quit();
        }
        return;
    }
    // Answered before the program goes.
    bool saved = false;
    writeAndReport(
        SaveTrigger::CommandLine, desk_.records(false), [] { return false; },
        [&](const SaveOutcome& outcome, bool) {
            saved = outcome.ok();
            told(outcome);
        });
    if (saved) {
        quit();
    }
}

void Session::quitAfterSignal(int) {
    saveAndQuit(SaveTrigger::Signal);
}

void Session::commitSession(QSessionManager& manager) {
    ManagedSessionEnd end(manager);
    commitSession(end);
}

void Session::commitSession(SessionEnd& end) {
    if (!loaded_ || !saver_) {
        return;
    }
    bool mayAsk = false;
    writeAndReport(
        SaveTrigger::Session, endingRecords(),
        [&] {
            mayAsk = end.allowsInteraction();
            return mayAsk;
        },
        [&](const SaveOutcome&, bool goOn) {
            if (mayAsk) {
                if (!goOn) {
                    end.cancel();
                }
                end.release();
            }
        });
}

void Session::saveBeforeExit() {
    if (quitting_) {
        return;
    }
    quitting_ = true;
    if (loaded_ && saver_) {
        // No event loop is left to tell anyone the save finished.
        writeAndReport(
            SaveTrigger::Signal, endingRecords(), [] { return false; }, nullptr, false);
    }
}

void Session::saveAndQuit(SaveTrigger trigger) {
    if (quitting_) {
        return;
    }
    saveAndWait(trigger);
    quit();
}

void Session::endWithoutSaving() {
    // Nothing is saved: the data file keeps what was last saved.
    quitting_ = true;
    showMessage(nullptr, QStringLiteral("Tacklet"), interfaceString(IDS_WINDOW_FAILED),
                QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, "WindowFailedBox");
    QCoreApplication::exit(0);
}

void Session::quit() {
    // The order matters: with quitting_ set first, noteChange cannot start the timer again while
    // the memos are destroyed, and ending is sent while they still exist. exit only tells the
    // event loop to stop, so this function returns to its caller.
    quitting_ = true;
    autoSaveTimer_.stop();
    emit ending();
    desk_.destroyAll();
    QCoreApplication::exit(0);
}

}  // namespace tacklet
