#include "ui/app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

#include "core/res/resource_ids.h"
#include "core/res/string_table.h"
#include "ui/app/desktop_icon.h"
#include "ui/arrange/arrange_memos.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/messages.h"
#include "ui/platform/resources.h"
#include "ui/platform/translation.h"

namespace tacklet {

MainWindow::MainWindow(TackletState& state, MainWindowOptions options,
                       std::unique_ptr<MemoDesk> desk)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      allowTray_(options.allowTray),
      desk_(desk ? std::move(desk) : std::make_unique<MemoDesk>(state, false)),
      session_(std::make_unique<Session>(state, *desk_, std::move(options), this)),
      editFlow_(*desk_, *this) {
    initResources();
    setWindowTitle(QStringLiteral("Tacklet"));
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(desk_.get(), &MemoDesk::editRequested, this, &MainWindow::editMemo);
    connect(desk_.get(), &MemoDesk::placementChanged, session_.get(), &Session::noteChange);
    connect(desk_.get(), &MemoDesk::memoRemoved, session_.get(), &Session::noteChange);
    connect(session_.get(), &Session::ending, this, &MainWindow::hideIcon);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu() {
    menu_ = new QMenu(this);
    auto add = [this](int stringId, const char* name, auto slot) {
        QAction* action = menu_->addAction(interfaceString(stringId));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(IDS_MENU_RESTORE, "SC_RESTORE", &MainWindow::openIcon);
    add(IDS_MENU_MAXIMIZE, "SC_MAXIMIZE", &MainWindow::openIcon);
    moveAction_ = add(IDS_MENU_MOVE, "SC_MOVE", [this] {
        if (icon_ && commandsEnabled_) {
            icon_->beginKeyboardMove();
        }
    });
    menu_->addSeparator();
    add(IDS_MENU_CLOSE, "SC_CLOSE", &MainWindow::closeProgram);
    menu_->addSeparator();
    add(IDS_NEW, "IDM_NEW", [this] { runCommand(IDM_NEW); });
    add(IDS_SAVE, "IDM_SAVE", [this] { runCommand(IDM_SAVE); });
    add(IDS_ARRANGE, "IDM_ARRANGE", [this] { runCommand(IDM_ARRANGE); });
    add(IDS_SETTINGS, "IDM_SETTINGS", [this] { runCommand(IDM_SETTINGS); });
    menu_->addSeparator();
    add(IDS_ABOUT, "IDM_ABOUT", [this] { runCommand(IDM_ABOUT); });
}

void MainWindow::start() {
    // The icon comes first: a window manager that sees it after the memos takes every memo over
    // again to keep it above the icon, the memos being the icon's.
    presentIcon();
    QCoreApplication::postEvent(this, new QEvent(WM_LOAD_MEMOS));
}

void MainWindow::presentIcon() {
    buildMenu();
    if (allowTray_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setToolTip(QStringLiteral("Tacklet"));
        tray_->setContextMenu(menu_);
        moveAction_->setVisible(false);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
            // One memo per click: a double-click starts with a click.
            if (reason == QSystemTrayIcon::Trigger && commandsEnabled_) {
                openIcon();
            }
        });
        tray_->show();
        return;
    }
    icon_ = std::make_unique<DesktopIcon>(windowIcon());
    connect(icon_.get(), &DesktopIcon::menuRequested, this, &MainWindow::popupMenu);
    connect(icon_.get(), &DesktopIcon::openRequested, this, [this] {
        if (commandsEnabled_) {
            openIcon();
        }
    });
    connect(icon_.get(), &DesktopIcon::closeRequested, this, &MainWindow::closeProgram);
    icon_->place();
    desk_->positionKeeper().watch(icon_.get());
    icon_->show();
    desk_->ownership().setOwner(icon_.get());
}

void MainWindow::hideIcon() {
    if (tray_ != nullptr) {
        tray_->hide();
    }
    if (icon_) {
        icon_->hide();
    }
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == WM_LOAD_MEMOS) {
        session_->loadMemos();
        return true;
    }
    if (event->type() == WM_NEW_MEMO) {
        newMemo();
        return true;
    }
    return QWidget::event(event);
}

void MainWindow::newMemo() {
    if (desk_->createMemo({}, -1, -1, -1, -1, true) == CreateOutcome::Failed) {
        session_->endWithoutSaving();
    }
}

void MainWindow::editMemo(MemoWindow* memo, bool isNew) {
    std::string preset;
    if (isNew && memo == newMemoWithText_) {
        preset = std::exchange(newMemoText_, {});
        newMemoWithText_ = nullptr;
    }
    EditOutcome outcome = editFlow_.run(memo, isNew, preset);
    if (outcome == EditOutcome::Changed || outcome == EditOutcome::Deleted) {
        session_->noteChange();
    }
}

void MainWindow::openIcon() {
    QCoreApplication::postEvent(this, new QEvent(WM_NEW_MEMO));
}

bool MainWindow::newMemoWithText(std::string text) {
    if (desk_->newMemoWaiting()) {
        return false;
    }
    MemoWindow* memo = nullptr;
    switch (desk_->createMemo({}, -1, -1, -1, -1, true, &memo)) {
        case CreateOutcome::Created:
            newMemoWithText_ = memo;
            newMemoText_ = std::move(text);
            return true;
        case CreateOutcome::Refused:
            return false;
        case CreateOutcome::Failed:
            session_->endWithoutSaving();
            return false;
    }
    return false;
}

void MainWindow::runCommand(int id) {
    if (!commandsEnabled_) {
        return;
    }
    switch (id) {
        case IDM_NEW:
            openIcon();
            break;
        case IDM_SAVE:
            session_->save(SaveTrigger::Command);
            break;
        case IDM_ARRANGE:
            arrangeMemos();
            break;
        case IDM_SETTINGS: {
            ModalScope modal(*this);
            runSettingsDialog();
            break;
        }
        case IDM_ABOUT: {
            ModalScope modal(*this);
            AboutBox(dialogOwner()).run();
            break;
        }
        default:
            break;
    }
}

MainWindow::ModalScope::ModalScope(MainWindow& window) : window_(window) {
    window_.state_.DialogBusy = 1;
    window_.setCommandsEnabled(false);
}

MainWindow::ModalScope::~ModalScope() {
    window_.state_.DialogBusy = 0;
    window_.setCommandsEnabled(true);
}

void MainWindow::arrangeMemos() {
    arrangeMemoWindows(*desk_, state_.AlignPos);
    session_->noteChange();
}

void MainWindow::runSettingsDialog() {
    SettingsDialog dialog(*desk_, dialogOwner());
    dialog.run();
    if (dialog.changedAnything()) {
        session_->noteChange();
    }
}

void MainWindow::closeProgram() {
    if (commandsEnabled_) {
        session_->closeProgram();
    }
}

QWidget* MainWindow::dialogOwner() {
    // The dialogs belong to the icon the user sees.
    return icon_ ? static_cast<QWidget*>(icon_.get()) : this;
}

void MainWindow::setCommandsEnabled(bool enabled) {
    commandsEnabled_ = enabled;
    if (menu_ == nullptr) {
        return;
    }
    for (QAction* action : menu_->actions()) {
        action->setEnabled(enabled);
    }
    if (!enabled) {
        if (icon_) {
            icon_->forgetClick();
        }
        menu_->close();
    }
}

void MainWindow::popupMenu() {
    if (commandsEnabled_ && icon_) {
        menu_->popup(icon_->menuPosition(menu_->sizeHint()));
    }
}

}  // namespace tacklet
