// The main window: the program lives as its icon (a tray icon, or the desktop icon without a
// tray). The icon's menu carries the commands; opening the icon makes a new memo. The window
// itself is never shown: it owns the memos' desk, the session and the dialogs.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "core/store/settings.h"
#include "ui/app/icon_commands.h"
#include "ui/app/session.h"
#include "ui/memo/edit_flow.h"
#include "ui/platform/minimise_guard.h"
#include "ui/platform/tray_watcher.h"

class QMenu;
class QSystemTrayIcon;

namespace tacklet {

class DesktopIcon;
class MemoDesk;
class MemoListMenu;
class MemoKeeper;
class WindowSystem;

// How long the hint of the very first start stays.
inline constexpr int kFirstStartHintMs = 20000;
// How long the icon shows a notice: what a command did, or what went wrong without a box.
inline constexpr int kNoticeMs = 8000;

struct MainWindowOptions : SessionOptions {
    bool allowTray = true;
};

class MainWindow : public QWidget, public DialogHost {
    Q_OBJECT

  public:
    // Lives in `windowSystem`, as does `desk`, the memos' desk when it is not the main
    // window's own.
    MainWindow(WindowSystem& windowSystem, Settings& settings, MainWindowOptions options,
               std::unique_ptr<MemoDesk> desk = nullptr);
    ~MainWindow() override;

    // Shows the icon and posts the loading of the stored memos.
    void start();

    WindowSystem& windowSystem() { return windowSystem_; }
    MemoDesk& desk() { return *desk_; }
    Session& session() { return *session_; }
    // The deleted memos, and what the daily copies of the data file had to say.
    MemoKeeper& memoKeeper() { return *keeper_; }
    // The icon's commands, each one action, as the menu and the icon's clicks run them.
    IconCommands& commands() { return commands_; }
    // Made with the icon, at start().
    QMenu* systemMenu() const { return menu_; }
    // The menu's list of the memos, below its commands.
    MemoListMenu* memoList() const { return memoList_; }
    bool usesTray() const;
    // The desktop icon, while there is no tray.
    DesktopIcon* desktopIcon() const { return usesTray() ? nullptr : icon_.get(); }

    // Opening the icon never shows a window: it asks for a new memo.
    void openIcon();
    // A new memo, as from the icon, made now, whose edit dialog opens with `text` (a memo
    // text) in it. False when it cannot be: a dialog is open, or another new memo still waits
    // for its first edit.
    bool newMemoWithText(std::string text, std::string startupId = {});
    // Says `text` without a box: the tray icon's message, or the desktop icon's hint (else the
    // terminal). What was said just before stays in view above it.
    void showNotice(const QString& text);

    // While a dialog of the program is open the icon takes no command.
    bool commandsEnabled() const;
    QWidget* dialogOwner() override;
    DataStore* memoStore() override { return session_->dataStore(); }

  protected:
    bool event(QEvent* event) override;

  private:
    // The commands, the menu and the icon follow whether a dialog is open.
    void enableCommands(bool enabled);
    // Each command's own slot.
    void connectCommands();
    void buildMenu();
    void presentIcon();
    // The icon in the tray, or on the desktop.
    void showIconIn(bool tray);
    void showFirstStartHint();
    void popupMenu();
    void newMemo();
    void editMemo(MemoWindow* memo, bool isNew);
    // A memo chosen from the menu's list: to the front, onto the screen, into its dialog.
    void openFromList(MemoWindow* memo);
    void moveIcon();
    void closeProgram();
    void saveMemos();
    void arrangeMemos();
    void restoreDeleted();
    void runSettingsDialog();
    void runAboutBox();
    void hideIcon();

    WindowSystem& windowSystem_;
    Settings& settings_;
    bool allowTray_;
    std::unique_ptr<MemoDesk> desk_;
    std::unique_ptr<Session> session_;
    EditFlow editFlow_;
    std::unique_ptr<MemoKeeper> keeper_;
    IconCommands commands_;
    QMenu* menu_ = nullptr;
    MemoListMenu* memoList_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<DesktopIcon> icon_;
    std::unique_ptr<TrayWatcher> trayWatcher_;
    // What the icon says now, the latest last, while noticeShown_ runs.
    QStringList notices_;
    QTimer noticeShown_;
    MinimiseGuard minimiseGuard_;
};

}  // namespace tacklet
