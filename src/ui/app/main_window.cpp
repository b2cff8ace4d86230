/*
 * Ties the icon and its menu to the memo desk, the session and the dialogs. Clicks and menu items
 * trigger the actions of commands_, whose slots post an event for a new memo or call the session,
 * the desk, the keeper or a dialog directly. The desk's dialog state turns the commands off and
 * on. start() builds the menu first, then shows the icon, then posts the loading of the memos. The
 * icon is either tray_ or icon_; both are made on first use and afterwards hidden or shown, and
 * usesTray() tells from the visibility of tray_ which one counts.
 */
#include "ui/app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

#include "core/app/command_line_text.h"
#include "core/res/string_table.h"
#include "ui/app/desktop_icon.h"
#include "ui/app/memo_keeper.h"
#include "ui/app/memo_list_menu.h"
#include "ui/arrange/arrange_memos.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/messages.h"
#include "ui/platform/resources.h"
#include "ui/platform/translation.h"
#include "ui/platform/window_system.h"

namespace tacklet {

// The order of the members matters: MemoKeeper's constructor connects to desk() and session(), so
// desk_ and session_ must be declared, and thereby made, before keeper_. The keeper is also a
// QObject child of this window; the unique_ptr deletes it before the QObject base is destroyed,
// and a destroyed child leaves its parent's list, so it is not deleted twice.
MainWindow::MainWindow(WindowSystem& windowSystem, Settings& settings, MainWindowOptions options,
                       std::unique_ptr<MemoDesk> desk)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      windowSystem_(windowSystem),
      settings_(settings),
      allowTray_(options.allowTray),
      desk_(desk ? std::move(desk) : std::make_unique<MemoDesk>(windowSystem, settings, false)),
      session_(std::make_unique<Session>(settings, *desk_, std::move(options), this)),
      editFlow_(*desk_, *this),
      keeper_(std::make_unique<MemoKeeper>(*this)),
      commands_(*this),
      minimiseGuard_(windowSystem.ownership()) {
    initResources();
    setWindowTitle(QStringLiteral("Tacklet"));
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_QuitOnClose, false);
    noticeShown_.setSingleShot(true);
    connectCommands();
    // A desk handed in by the caller may already have a dialog open, so the state is read here as
    // well as followed through onChange().
    commands_.setEnabled(!desk_->dialogBusy().dialogOpen());
    desk_->dialogBusy().onChange([this](bool open) { enableCommands(!open); });
    connect(desk_.get(), &MemoDesk::editRequested, this, &MainWindow::editMemo);
    connect(desk_.get(), &MemoDesk::placementChanged, session_.get(), &Session::noteChange);
    connect(desk_.get(), &MemoDesk::memoRemoved, session_.get(), &Session::noteChange);
    connect(session_.get(), &Session::ending, this, &MainWindow::hideIcon);
    connect(keeper_.get(), &MemoKeeper::changed, this,
            [this] { commands_.setRestorable(keeper_->anyLeft()); });
    connect(session_.get(), &Session::memosLoaded, this, [this] {
        if (session_->firstStart()) {
            showFirstStartHint();
        }
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::connectCommands() {
    connect(commands_.restore, &QAction::triggered, this, &MainWindow::openIcon);
    connect(commands_.maximize, &QAction::triggered, this, &MainWindow::openIcon);
    connect(commands_.move, &QAction::triggered, this, &MainWindow::moveIcon);
    connect(commands_.close, &QAction::triggered, this, &MainWindow::closeProgram);
    connect(commands_.newMemo, &QAction::triggered, this, &MainWindow::openIcon);
    connect(commands_.save, &QAction::triggered, this, &MainWindow::saveMemos);
    connect(commands_.arrange, &QAction::triggered, this, &MainWindow::arrangeMemos);
    connect(commands_.restoreDeleted, &QAction::triggered, this, &MainWindow::restoreDeleted);
    connect(commands_.settings, &QAction::triggered, this, &MainWindow::runSettingsDialog);
    connect(commands_.about, &QAction::triggered, this, &MainWindow::runAboutBox);
}

// The commands go in before MemoListMenu is made, because the list is appended to the end of the
// menu when it opens. The menu must exist before showIconIn() runs, which hands it to the tray
// icon.
void MainWindow::buildMenu() {
    menu_ = new QMenu(this);
    commands_.addTo(*menu_);
    commands_.setRestorable(keeper_->anyLeft());
    memoList_ = new MemoListMenu(*menu_, *desk_);
    connect(memoList_, &MemoListMenu::chosen, this, &MainWindow::openFromList);
}

// The load is posted so that it runs from the event loop with the icon already presented: on a
// first start it leads to showFirstStartHint(), which needs an icon to speak from.
void MainWindow::start() {
    presentIcon();
    QCoreApplication::postEvent(this, new QEvent(WM_LOAD_MEMOS));
}

void MainWindow::presentIcon() {
    buildMenu();
    if (allowTray_) {
        // A tray that comes later takes the icon; one that goes gives it back to the desktop,
        // and so does one whose panel is hidden.
        trayWatcher_ = std::make_unique<TrayWatcher>(windowSystem_.x11Connection());
        connect(trayWatcher_.get(), &TrayWatcher::trayChanged, this, [this](bool available) {
            // Once the tray's own handling of the change is done.
            QMetaObject::invokeMethod(
                this, [this, available] { showIconIn(available); }, Qt::QueuedConnection);
        });
    }
    // allowTray_ has to be tested first: without it trayWatcher_ is null, and the && stops before
    // it is used.
    showIconIn(allowTray_ && QSystemTrayIcon::isSystemTrayAvailable() && trayWatcher_->traySeen());
}

bool MainWindow::usesTray() const {
    return tray_ != nullptr && tray_->isVisible();
}

// May be called again with either value whenever the tray comes or goes. The icon not in use is
// hidden and kept, so its connections are made once.
void MainWindow::showIconIn(bool tray) {
    if (tray) {
        if (tray_ == nullptr) {
            tray_ = new QSystemTrayIcon(windowIcon(), this);
            tray_->setToolTip(interfaceString(IDS_TRAY_TIP));
            tray_->setContextMenu(menu_);
            connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
                // One memo per click: a double-click starts with a click.
                if (reason == QSystemTrayIcon::Trigger) {
                    // Triggers the action instead of calling openIcon(), so a click while the
                    // commands are disabled is dropped.
                    commands_.restore->trigger();
                }
            });
        }
        // Moving by keyboard applies to the desktop icon; moveIcon() does nothing while the tray
        // is in use.
        commands_.move->setVisible(false);
        if (icon_) {
            icon_->hide();
        }
        tray_->show();
        return;
    }
    if (tray_ != nullptr) {
        // From here on usesTray() is false, which lets desktopIcon() return icon_.
        tray_->hide();
    }
    commands_.move->setVisible(true);
    if (!icon_) {
        icon_ = std::make_unique<DesktopIcon>(windowIcon(), windowSystem_.ownership());
        icon_->setToolTip(interfaceString(IDS_DESKTOP_ICON_TIP));
        // A screen reader says what the tooltip shows: its name, then what its clicks do.
        icon_->setAccessibleName(QStringLiteral("Tacklet"));
        // Takes what follows the first line break: "Name\nClick for a memo" gives "Click for a
        // memo", and a tooltip of one line gives an empty description.
        icon_->setAccessibleDescription(icon_->toolTip().section(QLatin1Char('\n'), 1));
        connect(icon_.get(), &DesktopIcon::menuRequested, this, &MainWindow::popupMenu);
        connect(icon_.get(), &DesktopIcon::openRequested, commands_.restore, &QAction::trigger);
        connect(icon_.get(), &DesktopIcon::closeRequested, commands_.close, &QAction::trigger);
        minimiseGuard_.keepShown(icon_.get());
        icon_->place();
        windowSystem_.positionKeeper().watch(icon_.get());
        windowSystem_.keepFloating(*icon_, true);
    }
    icon_->show();
}

void MainWindow::showFirstStartHint() {
    // Once, for a user who has not used the program yet: where memos come from.
    if (DesktopIcon* icon = desktopIcon()) {
        icon->showHint(kFirstStartHintMs);
        return;
    }
    if (!usesTray()) {
        return;
    }
    // The message points at the icon: it waits until the tray has given the icon its place,
    // which comes a moment after the icon is shown (a few seconds at most).
    auto* wait = new QTimer(this);
    wait->setInterval(windowSystem_.timings().trayPlaceCheckMs);
    // The count goes up only on ticks that find no place yet. With trayPlaceChecks at 3, the first
    // two empty ticks wait and the third shows the message anyway, so the hint is late at worst,
    // not lost.
    connect(wait, &QTimer::timeout, this, [this, wait, checks = 0]() mutable {
        if (tray_->geometry().isEmpty() && ++checks < windowSystem_.timings().trayPlaceChecks) {
            return;
        }
        // Not a plain delete: this lambda is running from the timer's own signal, and its captures
        // go with the timer's connection.
        wait->deleteLater();
        tray_->showMessage(QStringLiteral("Tacklet"), interfaceString(IDS_FIRST_START_TRAY_HINT),
                           QSystemTrayIcon::Information, kFirstStartHintMs);
    });
    wait->start();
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
    // A refused memo is simply not made; only a failure ends the session, and then without saving.
    if (desk_->createNewMemo().outcome == CreateOutcome::Failed) {
        session_->endWithoutSaving();
    }
}

void MainWindow::editMemo(MemoWindow* memo, bool isNew) {
    // memoList_ is null until buildMenu() has run. The memo is noted before its dialog opens, so
    // its rank in the list follows when it was made, not when its edit ended.
    if (isNew && memoList_ != nullptr) {
        memoList_->noteMade(memo);
    }
    // A new memo asked for from a command starts with the text it gave.
    const FirstEdit first = isNew ? desk_->firstEditOf(memo) : FirstEdit{};
    EditOutcome outcome = editFlow_.run(memo, isNew, first.presetText, first.startupId);
    if (outcome == EditOutcome::Changed || outcome == EditOutcome::Deleted) {
        session_->noteChange();
    }
}

void MainWindow::openFromList(MemoWindow* memo) {
    if (!commandsEnabled() || !desk_->contains(memo)) {
        return;
    }
    // The memo hides while its dialog is open and shows again after it: it comes to the front
    // and onto the screen then, when the window manager has let go of it.
    QPointer<MemoWindow> chosen(memo);
    editMemo(memo, false);
    // The dialog may have deleted the memo. The QPointer turns null when the window object is
    // destroyed; contains() also catches one that has left the desk while its object still exists.
    if (chosen != nullptr && desk_->contains(chosen)) {
        MemoListMenu::bringIntoView(*desk_, chosen);
    }
}

// Posting lets the click or menu handler return before the memo is made; event() then calls
// newMemo().
void MainWindow::openIcon() {
    QCoreApplication::postEvent(this, new QEvent(WM_NEW_MEMO));
}

// Makes the memo directly, unlike openIcon(), because the caller needs the result. The text is
// moved into the desk only after the check for a waiting memo.
bool MainWindow::newMemoWithText(std::string text, std::string startupId) {
    if (desk_->newMemoWaiting()) {
        return false;
    }
    switch (desk_->createNewMemo({std::move(text), std::move(startupId)}).outcome) {
        case CreateOutcome::Created:
            return true;
        case CreateOutcome::Refused:
            return false;
        case CreateOutcome::Failed:
            session_->endWithoutSaving();
            return false;
    }
    return false;
}

void MainWindow::moveIcon() {
    if (DesktopIcon* icon = desktopIcon()) {
        icon->beginKeyboardMove();
    }
}

void MainWindow::saveMemos() {
    session_->saveInBackground(SaveTrigger::Command);
}

void MainWindow::arrangeMemos() {
    arrangeMemoWindows(*desk_, settings_.AlignPos);
    session_->noteChange();
}

void MainWindow::restoreDeleted() {
    keeper_->restoreLast();
}

void MainWindow::runSettingsDialog() {
    // Declared before the dialog and so destroyed after it: the commands stay off until the dialog
    // object is gone and the change is noted.
    DialogBusy::Scope open(desk_->dialogBusy());
    SettingsDialog dialog(*desk_, dialogOwner());
    dialog.run();
    if (dialog.changedAnything()) {
        session_->noteChange();
    }
}

void MainWindow::runAboutBox() {
    DialogBusy::Scope open(desk_->dialogBusy());
    AboutBox(dialogOwner()).run();
}

void MainWindow::closeProgram() {
    session_->closeProgram();
}

QWidget* MainWindow::dialogOwner() {
    // The dialogs belong to the icon the user sees.
    DesktopIcon* icon = desktopIcon();
    // The cast gives both branches one type. With the tray in use the owner is this window, though
    // it is never shown.
    return icon != nullptr ? static_cast<QWidget*>(icon) : this;
}

bool MainWindow::commandsEnabled() const {
    return commands_.enabled();
}

void MainWindow::enableCommands(bool enabled) {
    commands_.setEnabled(enabled);
    // Turning the commands off also drops a click the icon has begun and closes an open menu. Both
    // pointers are tested because a dialog can open before start() has made them.
    if (!enabled) {
        if (icon_) {
            icon_->forgetClick();
        }
        if (menu_ != nullptr) {
            menu_->close();
        }
    }
}

void MainWindow::showNotice(const QString& text) {
    // A delete and the save after it may each have something to say: neither hides the
    // other. A message of the same kind (its first line) takes the place of the earlier one.
    constexpr qsizetype kAtOnce = 3;
    // Tested before the timer is started again below: a stopped timer means the earlier notices
    // are out of view and must not come back with the new one.
    if (!noticeShown_.isActive()) {
        notices_.clear();
    }
    const QString kind = text.section(QLatin1Char('\n'), 0, 0);
    notices_.removeIf(
        [&](const QString& said) { return said.section(QLatin1Char('\n'), 0, 0) == kind; });
    notices_ << text;
    // Drops the oldest first: with A, B and C in view, adding D makes four, one is removed from
    // the front, and B, C and D remain.
    if (notices_.size() > kAtOnce) {
        notices_.remove(0, notices_.size() - kAtOnce);
    }
    // Starting a running timer begins its time anew, for the whole set: a notice at 0 s and
    // another at 5 s both count as shown until 13 s.
    noticeShown_.start(kNoticeMs);
    const QString said = notices_.join(QStringLiteral("\n\n"));
    if (DesktopIcon* icon = desktopIcon()) {
        icon->showHint(kNoticeMs, said);
    } else if (usesTray()) {
        tray_->showMessage(QStringLiteral("Tacklet"), said, QSystemTrayIcon::Information,
                           kNoticeMs);
    } else {
        // Gets the new text alone, since earlier lines stay on a terminal and the joined text
        // would repeat them.
        tellTerminal(text.toStdString());
    }
}

void MainWindow::popupMenu() {
    // A non-null desktopIcon() also guarantees that icon_ is set for the next line. The tray icon
    // opens the menu itself, as its context menu.
    if (commandsEnabled() && desktopIcon() != nullptr) {
        menu_->popup(icon_->menuPosition(menu_->sizeHint()));
    }
}

}  // namespace tacklet
