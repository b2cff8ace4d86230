// The main window: the program lives as its icon (a tray icon, or a small icon window on the
// desktop without a tray). The icon's menu carries the commands; opening the icon makes a new
// memo. It owns the memos and saves them.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/app_state.h"
#include "memo/edit_flow.h"
#include "store/background_saver.h"
#include "store/data_store.h"
#include "store/settings.h"

class QMenu;
class QAction;
class QSystemTrayIcon;
class QSessionManager;

namespace tacklet {

class MemoDesk;
class MemoWindow;

// System menu command ids.
inline constexpr int IDM_ABOUT = 1005;
inline constexpr int IDM_ARRANGE = 1007;
inline constexpr int IDM_NEW = 1008;
inline constexpr int IDM_SAVE = 1009;
inline constexpr int IDM_SETTINGS = 1011;

enum class SaveTrigger { Command, Close, Signal, Session, Automatic };

// Changes are saved this long after the first of them.
inline constexpr int kAutoSaveDelayMs = 1000;

struct MainWindowOptions {
    QString programDir;  // the executable's directory when empty
    QString dataHome;    // the per-user data directory when empty
    QString configHome;  // the user's configuration directory when empty
    bool allowTray = true;
};

class MainWindow : public QWidget, public DialogHost {
    Q_OBJECT

  public:
    MainWindow(TackletState& state, MainWindowOptions options = {},
               std::unique_ptr<MemoDesk> desk = nullptr);
    ~MainWindow() override;

    // Shows the icon and posts the loading of the stored memos.
    void start();

    MemoDesk& desk() { return *desk_; }
    // Made with the icon, at start().
    QMenu* systemMenu() const { return menu_; }
    bool usesTray() const { return tray_ != nullptr; }
    // Known once the memos are loaded.
    const DataStore* dataStore() const { return store_ ? &*store_ : nullptr; }
    const SettingsFile& settingsFile() const { return settings_; }

    // Opening the icon never shows a window: it asks for a new memo.
    void openIcon();
    void runCommand(int id);

    // Saves the memos and the settings; on failure tells the user in the way that fits the
    // trigger. Automatic saves and the Save command are written in the background and return
    // at once; the others wait for the disk. At Close, false means the user chose to keep the
    // program running.
    bool save(SaveTrigger trigger);
    // Returns once every save asked for is on disk and its outcome told.
    void waitForSaves();

    // While a dialog of the program is open the icon takes no command.
    void setCommandsEnabled(bool enabled) override;
    QWidget* dialogOwner() override { return this; }
    bool commandsEnabled() const { return commandsEnabled_; }

    void closeProgram();
    void quitAfterSignal(int signalNumber);
    // The program is ending without the event loop (the display is gone): saves at once,
    // unless the program is quitting already.
    void saveBeforeExit();
    void commitSession(QSessionManager& manager);
    // The application was told to quit (the session manager ends the session, say): the memos
    // are saved and the program ends, every memo kept.
    void quitAtSessionEnd();

  signals:
    void memosLoaded();
    // A memo was edited or deleted.
    void memosChanged();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // A dialog of the program is open for the life of this object.
    class ModalScope {
      public:
        explicit ModalScope(MainWindow& window);
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

      private:
        MainWindow& window_;
    };

    void arrangeMemos();
    void runSettingsDialog();
    void runAboutBox();

    // Tells the user that a file could not be saved, in the way that fits the trigger; false
    // unless the user chose to go on regardless.
    bool reportOutcome(SaveTrigger trigger, const SaveOutcome& outcome);
    bool reportSaveFailure(SaveTrigger trigger, const FileResult& result, int message,
                           int messageAtClose, bool& reported);
    // A change the user would hate to lose: saved automatically soon.
    void noteChange();

    // Ends the program whatever the save's outcome: nobody is there to ask.
    void saveAndQuit(SaveTrigger trigger);

    void buildMenu();
    void loadMemos();
    void reportDamage(const DataStore::Loaded& stored);
    void presentIcon();
    void showDesktopIcon();
    void newMemo();
    void windowCreationFailed();
    void popupMenu();
    void beginKeyboardMove();
    void endKeyboardMove(bool keep);
    void quitProgram();

    TackletState& state_;
    MainWindowOptions options_;
    std::unique_ptr<MemoDesk> desk_;
    EditFlow editFlow_;
    std::optional<DataStore> store_;
    SettingsFile settings_;
    // After the store and settings it writes to, so that it finishes writing before they go.
    std::unique_ptr<BackgroundSaver> saver_;
    bool loaded_ = false;
    bool quitting_ = false;

    QMenu* menu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QAction* moveAction_ = nullptr;
    bool commandsEnabled_ = true;

    QTimer autoSaveTimer_;
    bool memosFailureReported_ = false;
    bool settingsFailureReported_ = false;

    // The desktop icon: a click opens the menu once no double-click follows.
    QTimer clickTimer_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool keyboardMove_ = false;
    QPoint pressGlobal_;
    QPoint pressPos_;
};

}  // namespace tacklet
