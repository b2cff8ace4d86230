// One run of the program, apart from its windows: the data file and the settings file, loading
// the memos onto the desk, saving them (at once, soon after a change, or in the background),
// telling the user when a save fails, and ending the program whatever asks for it (Close, a
// signal, the end of the desktop session, a lost display).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/app/file_paths.h"
#include "core/app/save_policy.h"
#include "core/res/string_table.h"
#include "core/store/background_saver.h"
#include "core/store/data_store.h"
#include "core/store/settings.h"

class QSessionManager;
class QWidget;

namespace tacklet {

class MemoDesk;

// What the session manager lets the program do as the desktop session ends.
class SessionEnd {
  public:
    virtual ~SessionEnd() = default;
    // Asking is itself a request to the session manager: made only when it matters.
    virtual bool allowsInteraction() = 0;
    virtual void cancel() = 0;
    // Done with the interaction it allowed.
    virtual void release() = 0;
};

// Changes are saved this long after the first of them.
inline constexpr int kAutoSaveDelayMs = 1000;

struct SessionOptions {
    FilePaths paths;  // as the start chose them
    int autoSaveDelayMs = kAutoSaveDelayMs;
};

class Session : public QObject {
    Q_OBJECT

  public:
    // Reads the settings at once. `owner` owns the message boxes.
    Session(Settings& settings, MemoDesk& desk, SessionOptions options, QWidget* owner);
    ~Session() override;

    // Puts the stored memos on the desk and says what could not be read.
    void loadMemos();
    bool loaded() const { return loaded_; }
    // Neither a data file nor a settings file was there: the user has not used Tacklet yet.
    // Known once the memos are loaded.
    bool firstStart() const { return firstStart_; }
    bool quitting() const { return quitting_; }
    const DataStore* dataStore() const { return store_ ? &*store_ : nullptr; }
    DataStore* dataStore() { return store_ ? &*store_ : nullptr; }
    const SettingsFile& settingsFile() const { return settingsFile_; }
    // Where this run's files are, as the start chose them.
    const FilePaths& filePaths() const { return options_.paths; }

    // A change the user would hate to lose: saved automatically soon.
    void noteChange();
    bool autoSavePending() const { return autoSaveTimer_.isActive(); }
    // While `hold` says so (another program's version of the data file is on its way), an
    // automatic save waits, a few times at most.
    void holdAutomaticSaves(std::function<bool()> hold) { holdAutomaticSaves_ = std::move(hold); }

    // Saves the memos and the settings on the saving thread and returns at once (an automatic
    // save, the Save commands); on failure tells the user in the way that fits the trigger,
    // once the disk has answered. `told` also gets the outcome then: every save asked for is
    // told its own.
    void saveInBackground(SaveTrigger trigger,
                          std::function<void(const SaveOutcome&)> told = nullptr);
    // Saves the memos and the settings and waits for the disk: the program or the desktop
    // session is about to end. Tells a failure as the trigger wants; at Close, false means the
    // user chose to keep the program running.
    bool saveAndWait(SaveTrigger trigger);
    // Returns once every save asked for is on disk and its outcome told.
    void waitForSaves();
    // Whether a save is waiting or being written now.
    bool saving() const { return saver_ && !saver_->idle(); }

    // Close: saves, then ends the program, unless the save failed and the user chose to go on.
    void closeProgram();
    // A later start's --quit: saves at once and tells `told`; ends the program only when the
    // memos and the settings are saved. Nothing waits for the user.
    void quitOnCommand(const std::function<void(const SaveOutcome&)>& told);
    void quitAfterSignal(int signalNumber);
    // The desktop session ends: saves; asks the user about a failure only where the session
    // manager allows it, and a user who chooses to keep the program cancels the ending.
    void commitSession(QSessionManager& manager);
    void commitSession(SessionEnd& end);
    // The program ends without the event loop (the display is gone): saves at once.
    void saveBeforeExit();
    // A window could not be made: ends the program without saving.
    void endWithoutSaving();

  signals:
    void memosLoaded();
    // A save was written (or failed) and its outcome told.
    void saveFinished(tacklet::SaveTrigger trigger, bool ok);
    // The program ends: the icon and the memos go.
    void ending();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Tells the user of a failure in the way that fits the trigger; false unless the user chose
    // to go on regardless. `mayAsk` is asked only when it matters.
    bool report(SaveTrigger trigger, const SaveOutcome& outcome,
                const std::function<bool()>& mayAsk);
    // How far one file's failure was told.
    struct FailureTold {
        bool told = false;  // since the file's last good save
        // The last write whose failure a message box showed: saves that shared it show one.
        std::uint64_t shownForWrite = 0;
    };
    bool reportFile(SaveTrigger trigger, const FileResult& result, std::uint64_t write,
                    StringId message, StringId messageAtClose, FailureTold& told,
                    const std::function<bool()>& mayAsk);
    void reportDamage(const DataStore::Loaded& stored);
    // What every save that waits for the disk does: writes `records` and the settings at once,
    // tells a failure as `trigger` wants (asking `mayAsk` only when it matters), hands `told`
    // the outcome and whether to go on, and, unless the program ends without its event loop,
    // says the save finished. False unless the user chose to go on after a failure.
    using Told = std::function<void(const SaveOutcome& outcome, bool goOn)>;
    bool writeAndReport(SaveTrigger trigger, std::vector<MemoRecord> records,
                        const std::function<bool()>& mayAsk, const Told& told = nullptr,
                        bool announce = true);
    // The memos as the end of the program writes them: what was typed in an open dialog too,
    // unless the file cannot hold it and the user never chose UTF-8; then the memo as it was,
    // and what was typed in a copy the next start names.
    std::vector<MemoRecord> endingRecords();
    // Ends the program whatever the save's outcome: nobody is there to ask.
    void saveAndQuit(SaveTrigger trigger);
    void quit();

    Settings& settings_;
    MemoDesk& desk_;
    SessionOptions options_;
    QWidget* owner_;
    std::optional<DataStore> store_;
    SettingsFile settingsFile_;
    FileResult settingsRead_;
    // After the store and settings it writes to, so that it finishes writing before they go.
    std::unique_ptr<BackgroundSaver> saver_;
    bool loaded_ = false;
    bool settingsExisted_ = false;
    bool firstStart_ = false;
    bool quitting_ = false;
    QTimer autoSaveTimer_;
    std::function<bool()> holdAutomaticSaves_;
    int savesHeld_ = 0;
    FailureTold memosFailure_;
    FailureTold settingsFailure_;
};

}  // namespace tacklet
