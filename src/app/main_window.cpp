/*
 * Runs the program from its icon: start() puts up the icon and menu, then posts the event that
 * loads the stored memos, so loading happens once the event loop runs. Clicks, keys and menu
 * entries end in posted new-memo events, commands or dialogs. Changes to memos meet in
 * noteChange(), whose timer leads to save(), and save() hands the desk's records and the state to
 * the background saver. loaded_ keeps anything from being saved before loading is complete,
 * quitting_ keeps the ending from running twice, and commandsEnabled_ holds commands back while a
 * dialog is open.
 */
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <cstdio>

#include "arrange/arrange_memos.h"
#include "dialogs/about_box.h"
#include "dialogs/settings_dialog.h"
#include "memo/memo_desk.h"
#include "memo/memo_window.h"
#include "platform/font_conversion.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "res/resources.h"
#include "res/string_table.h"

namespace tacklet {

namespace {

// The length is passed along with the bytes, so the conversion does not look for a terminating
// zero.
QString text(int id) {
    return QString::fromUtf8(loadString(id).data(), loadString(id).size());
}

// Read by Qt's own PNG reader with the format named: otherwise every image plugin on the
// system is loaded to ask whether it reads the file, at every start.
QIcon programIcon() {
    QImageReader reader(QStringLiteral(":/tacklet/tacklet.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

constexpr int kIconSize = 32;

// The system's error text comes in the locale's encoding, hence fromLocal8Bit here where paths are
// converted as UTF-8.
QString reasonText(const FileResult& result) {
    return QString::fromLocal8Bit(errorText(result.error).c_str());
}

std::string settingsPath(const QString& configHome) {
    QString dir = configHome.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      : configHome;
    return (dir + QLatin1Char('/') + QLatin1String(kSettingsFileName)).toStdString();
}

}  // namespace

// Members are initialised in the order the class declares them: editFlow_ needs desk_ to exist,
// and settings_ reads the member options_ because the parameter has been moved from by then.
MainWindow::MainWindow(TackletState& state, MainWindowOptions options,
                       std::unique_ptr<MemoDesk> desk)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      options_(std::move(options)),
      desk_(desk ? std::move(desk) : std::make_unique<MemoDesk>(state, false)),
      editFlow_(*desk_, *this),
      settings_(settingsPath(options_.configHome)) {
    initResources();
    // The options and the memo font come first; the font is measured when the memos are
    // loaded (loadMemos).
    settings_.load(systemLogFont, state_, largestFontHeight(screenDpi()));
    // Edited and deleted memos count as changes to save; any other outcome of the edit leaves the
    // save timer alone.
    connect(desk_.get(), &MemoDesk::editRequested, this, [this](MemoWindow* memo, bool isNew) {
        EditOutcome outcome = editFlow_.run(memo, isNew);
        if (outcome == EditOutcome::Changed || outcome == EditOutcome::Deleted) {
            emit memosChanged();
        }
    });
    setWindowTitle(QStringLiteral("Tacklet"));
    setWindowIcon(programIcon());
    // The program ends through quitProgram(), not because Qt sees its last window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    autoSaveTimer_.setSingleShot(true);
    autoSaveTimer_.setInterval(kAutoSaveDelayMs);
    connect(&autoSaveTimer_, &QTimer::timeout, this, [this] { save(SaveTrigger::Automatic); });
    connect(this, &MainWindow::memosChanged, this, &MainWindow::noteChange);
    connect(desk_.get(), &MemoDesk::placementChanged, this, &MainWindow::noteChange);
    connect(desk_.get(), &MemoDesk::memoRemoved, this, &MainWindow::noteChange);
    clickTimer_.setSingleShot(true);
    // The same interval Qt uses to tell a double-click, so the menu waits exactly as long as a
    // second click could still make one.
    clickTimer_.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&clickTimer_, &QTimer::timeout, this, &MainWindow::popupMenu);
    // Told to quit, Qt would next close every window, and a memo closed is a memo deleted.
    QCoreApplication::instance()->installEventFilter(this);
}

// Defined here because the header only declares MemoDesk, and destroying the unique_ptr needs the
// complete type.
MainWindow::~MainWindow() = default;

// Returning true swallows the Quit event, so Qt's own closing of the windows never begins;
// quitAtSessionEnd() saves and leaves the event loop instead.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        quitAtSessionEnd();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::buildMenu() {
    menu_ = new QMenu(this);
    // The object name lets an action be found whatever language its text is in. The action is
    // returned for the one caller that keeps it, Move.
    auto add = [this](int stringId, const char* name, auto slot) {
        QAction* action = menu_->addAction(text(stringId));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Restore and Maximize both ask for a new memo, since opening the icon shows no window.
    add(IDS_MENU_RESTORE, "SC_RESTORE", &MainWindow::openIcon);
    add(IDS_MENU_MAXIMIZE, "SC_MAXIMIZE", &MainWindow::openIcon);
    moveAction_ = add(IDS_MENU_MOVE, "SC_MOVE", &MainWindow::beginKeyboardMove);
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
    // Posted rather than called, so start() returns with the icon in place before the first memo
    // is made.
    QCoreApplication::postEvent(this, new QEvent(WM_LOAD_MEMOS));
}

void MainWindow::presentIcon() {
    buildMenu();
    if (options_.allowTray && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setToolTip(QStringLiteral("Tacklet"));
        tray_->setContextMenu(menu_);
        // There is no icon window to move when the icon sits in the tray.
        moveAction_->setVisible(false);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
            // One memo per click: a double-click starts with a click.
            if (reason == QSystemTrayIcon::Trigger && commandsEnabled_) {
                openIcon();
            }
        });
        tray_->show();
    } else {
        showDesktopIcon();
    }
}

// The two private event types carry work put off to the event loop: loading the memos once, and
// making a memo for each openIcon().
bool MainWindow::event(QEvent* event) {
    if (event->type() == WM_LOAD_MEMOS) {
        loadMemos();
        return true;
    }
    if (event->type() == WM_NEW_MEMO) {
        newMemo();
        return true;
    }
    return QWidget::event(event);
}

// Order matters throughout: the store must exist before the saver that writes to it, the memo font
// before the first memo, and loaded_ is set last, so placement signals sent while memos are being
// made start no automatic save of a half-filled desk.
void MainWindow::loadMemos() {
    state_.ProgramDir = (options_.programDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                       : options_.programDir)
                            .toStdString();
    // Kept with a trailing slash: "/opt/tacklet" becomes "/opt/tacklet/", and a path that already
    // ends in one stays as it is.
    if (state_.ProgramDir.empty() || state_.ProgramDir.back() != '/') {
        state_.ProgramDir += '/';
    }
    QString dataHome = options_.dataHome.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           : options_.dataHome;
    store_.emplace(chooseDataDirectory(state_.ProgramDir, dataHome.toStdString()));
    saver_ = std::make_unique<BackgroundSaver>(*store_, settings_);
    store_->removeStaleTemporaries();
    DataStore::Loaded stored = store_->load();
    // The memos take their minimum size from the font as they are made: a size set once they
    // are on the screen would have the window manager take every one of them over again.
    desk_->applyMemoFont();
    for (const StoredRecord& r : stored.contents.records) {
        // One memo that cannot be made ends the program with loaded_ still false, so save() writes
        // nothing over the stored memos.
        if (desk_->createMemo(stored.contents.text(r), r.left, r.top, r.width, r.height, false) ==
            CreateOutcome::Failed) {
            windowCreationFailed();
            return;
        }
    }
    loaded_ = true;
    emit memosLoaded();
    // Told after loading, with the memos that could be read already made.
    reportDamage(stored);
}

void MainWindow::reportDamage(const DataStore::Loaded& stored) {
    QString file = QString::fromStdString(store_->dataPath());
    QString kept = stored.keptAs.empty()
                       ? QString()
                       : text(IDS_DAMAGED_KEPT_AS).arg(QString::fromStdString(stored.keptAs));
    // A file that could not be read at all and one with some unreadable lines are told apart; a
    // sound file shows nothing. The texts are filled by one arg() call with all the values, so a
    // "%1" inside a file name is not replaced in turn.
    if (!stored.file.ok) {
        showMessage(this, QStringLiteral("Tacklet"),
                    text(IDS_DATA_UNREADABLE).arg(file, reasonText(stored.file), kept),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, "DamagedFileBox");
    } else if (stored.contents.unreadLines() > 0) {
        showMessage(
            this, QStringLiteral("Tacklet"),
            text(IDS_DATA_DAMAGED).arg(file, QString::number(stored.contents.unreadLines()), kept),
            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, "DamagedFileBox");
    }
}

void MainWindow::showDesktopIcon() {
    QFontMetrics fm(font());
    int width = std::max(kIconSize + 16, fm.horizontalAdvance(windowTitle()) + 12);
    // With a title 60 pixels wide and a font 16 high the window is 72 by 58: max(48, 60 + 12) by
    // 32 + 16 + 10.
    resize(width, kIconSize + fm.height() + 10);
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside the area, hence the + 1. For an area of rows 0 to
    // 1039 and a height of 58, y is 974 and 8 pixels stay free below.
    move(area.left() + 8, area.bottom() + 1 - height() - 8);
    desk_->positionKeeper().watch(this);
    show();
}

void MainWindow::newMemo() {
    if (desk_->createMemo({}, -1, -1, -1, -1, true) == CreateOutcome::Failed) {
        windowCreationFailed();
    }
}

void MainWindow::windowCreationFailed() {
    // Nothing is saved: the data file keeps what was last saved.
    quitting_ = true;
    showMessage(nullptr, QStringLiteral("Tacklet"), text(IDS_WINDOW_FAILED), QMessageBox::Critical,
                QMessageBox::Ok, QMessageBox::Ok, "WindowFailedBox");
    QCoreApplication::exit(0);
}

// The memo is made from a posted event, after the click, key or menu handler that asked for it has
// returned.
void MainWindow::openIcon() {
    QCoreApplication::postEvent(this, new QEvent(WM_NEW_MEMO));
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
            save(SaveTrigger::Command);
            break;
        case IDM_ARRANGE:
            arrangeMemos();
            break;
        case IDM_SETTINGS: {
            // The scope lasts until the break, which covers the whole run of the dialog.
            ModalScope modal(*this);
            runSettingsDialog();
            break;
        }
        case IDM_ABOUT: {
            ModalScope modal(*this);
            runAboutBox();
            break;
        }
        default:
            break;
    }
}

// Scopes must not nest: the destructor clears the state outright, so an inner one would enable the
// commands under the outer dialog. runCommand() keeps to this by refusing commands while they are
// disabled.
MainWindow::ModalScope::ModalScope(MainWindow& window) : window_(window) {
    window_.state_.DialogBusy = 1;
    window_.setCommandsEnabled(false);
}

MainWindow::ModalScope::~ModalScope() {
    window_.state_.DialogBusy = 0;
    window_.setCommandsEnabled(true);
}

// Counts as a change whether or not a memo moved, so an automatic save follows.
void MainWindow::arrangeMemos() {
    arrangeMemoWindows(*desk_, state_.AlignPos);
    emit memosChanged();
}

void MainWindow::runSettingsDialog() {
    SettingsDialog dialog(*desk_, this);
    dialog.run();
    if (dialog.changedAnything()) {
        emit memosChanged();
    }
}

void MainWindow::runAboutBox() {
    AboutBox box(this);
    box.run();
}

bool MainWindow::save(SaveTrigger trigger) {
    // Before the stored memos are loaded there is nothing to save, and writing would lose them.
    if (!loaded_ || !saver_) {
        // True means nothing stands in the way, so the program can still be closed before loading
        // is done.
        return true;
    }
    // This save takes in whatever change started the timer, so the pending automatic one is no
    // longer needed.
    autoSaveTimer_.stop();
    SaveJob job{desk_->records(), state_};
    if (trigger == SaveTrigger::Automatic || trigger == SaveTrigger::Command) {
        // Written in the background; a failure is told when the disk has answered.
        saver_->saveLater(std::move(job), [this, trigger](const SaveOutcome& outcome) {
            // The outcome is queued to this window's thread, since message boxes and the reported
            // flags belong there and the saver calls back from its background work.
            QMetaObject::invokeMethod(
                this, [this, trigger, outcome] { reportOutcome(trigger, outcome); },
                Qt::QueuedConnection);
        });
        return true;
    }
    // The program is about to end, or the session is: wait for the disk.
    return reportOutcome(trigger, saver_->saveNow(job));
}

// Two steps are needed: once the saver is idle its outcomes are queued as MetaCall events, and
// delivering those here gets them reported before the return.
void MainWindow::waitForSaves() {
    if (saver_) {
        saver_->waitIdle();
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// The memos come first, and && stops at a false: a user who answers Cancel about the memos at
// Close is not asked about the settings too. Each file has its own flag for failures already told.
bool MainWindow::reportOutcome(SaveTrigger trigger, const SaveOutcome& outcome) {
    return reportSaveFailure(trigger, outcome.memos, IDS_SAVE_FAILED, IDS_SAVE_FAILED_AT_CLOSE,
                             memosFailureReported_) &&
           reportSaveFailure(trigger, outcome.settings, IDS_SETTINGS_SAVE_FAILED,
                             IDS_SETTINGS_SAVE_FAILED_AT_CLOSE, settingsFailureReported_);
}

// The running timer is not restarted: changes at 0, 300 and 900 ms give one save at 1000 ms, and a
// steady stream of changes cannot put it off. Changes made while loading or quitting start
// nothing.
void MainWindow::noteChange() {
    // One save for a burst of changes, soon after the first of them.
    if (loaded_ && !quitting_ && !autoSaveTimer_.isActive()) {
        autoSaveTimer_.start();
    }
}

// Returns true when the caller may go on. With automatic saves that fail, fail, succeed and fail,
// the user is told at the first and the fourth: success clears the flag.
bool MainWindow::reportSaveFailure(SaveTrigger trigger, const FileResult& result, int message,
                                   int messageAtClose, bool& reported) {
    if (result.ok) {
        reported = false;
        return true;
    }
    QString file = QString::fromStdString(result.path);
    QString reason = reasonText(result);
    switch (trigger) {
        case SaveTrigger::Automatic:
            // Told once; the saves after it fail quietly until one succeeds again.
            if (reported) {
                return false;
            }
            [[fallthrough]];
        case SaveTrigger::Command:
            // Set before the box appears, so an automatic failure arriving while it is open does
            // not bring up a second one. A failed Save command sets it too, which quiets the
            // automatic saves after it.
            reported = true;
            showMessage(this, QStringLiteral("Tacklet"), text(message).arg(file, reason),
                        QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, "SaveFailedBox");
            return false;
        case SaveTrigger::Close:
            // Ok goes on and loses what could not be written; Cancel, the default, keeps the
            // program running.
            return showMessage(this, QStringLiteral("Tacklet"),
                               text(messageAtClose).arg(file, reason), QMessageBox::Warning,
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                               "SaveFailedBox") == QMessageBox::Ok;
        case SaveTrigger::Signal:
        case SaveTrigger::Session:
            // Nobody may be there to answer a box, and waiting for one would hold up the ending.
            std::fprintf(stderr, "tacklet: could not save %s: %s\n", result.path.c_str(),
                         errorText(result.error).c_str());
            return false;
    }
    return false;
}

void MainWindow::setCommandsEnabled(bool enabled) {
    commandsEnabled_ = enabled;
    // The menu is made in start(); until then the flag alone holds.
    if (menu_ == nullptr) {
        return;
    }
    for (QAction* action : menu_->actions()) {
        action->setEnabled(enabled);
    }
    if (!enabled) {
        // A click still waiting out the double-click interval would otherwise try to open the menu
        // under the dialog.
        clickTimer_.stop();
        menu_->close();
    }
}

// The one way of ending that the user can call off, by answering Cancel when the save fails.
void MainWindow::closeProgram() {
    if (quitting_ || !commandsEnabled_) {
        return;
    }
    if (!save(SaveTrigger::Close)) {
        return;
    }
    quitProgram();
}

void MainWindow::quitAfterSignal(int) {
    saveAndQuit(SaveTrigger::Signal);
}

void MainWindow::saveBeforeExit() {
    if (!quitting_) {
        // Marked first, so no automatic save is started behind this one. The windows and the event
        // loop are left alone, as the process is ending anyway.
        quitting_ = true;
        save(SaveTrigger::Signal);
    }
}

// Saves without quitting, because the session's end can still be called off; quitAtSessionEnd()
// does the ending.
void MainWindow::commitSession(QSessionManager&) {
    save(SaveTrigger::Session);
}

void MainWindow::quitAtSessionEnd() {
    saveAndQuit(SaveTrigger::Session);
}

void MainWindow::saveAndQuit(SaveTrigger trigger) {
    if (quitting_) {
        return;
    }
    save(trigger);
    quitProgram();
}

void MainWindow::quitProgram() {
    // Must come before destroyAll(): a memoRemoved signal from the memos being destroyed would
    // otherwise start an automatic save of an emptied desk.
    quitting_ = true;
    if (tray_ != nullptr) {
        tray_->hide();
    }
    hide();
    desk_->destroyAll();
    // exit() leaves the event loop without a Quit event, so the filter above is not entered again.
    QCoreApplication::exit(0);
}

void MainWindow::popupMenu() {
    if (!commandsEnabled_) {
        return;
    }
    QSize hint = menu_->sizeHint();
    // The menu opens above the icon when it fits. For an icon at y 100 and a menu 180 high, y
    // would be -80, so the menu goes to the icon's lower edge instead.
    QPoint at = mapToGlobal(QPoint(0, 0)) - QPoint(0, hint.height());
    if (at.y() < 0) {
        at = mapToGlobal(QPoint(0, height()));
    }
    menu_->popup(at);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 128, 128));
    QRect iconRect((width() - kIconSize) / 2, 4, kIconSize, kIconSize);
    painter.drawPixmap(iconRect, windowIcon().pixmap(kIconSize, kIconSize));
    // The icon covers rows 4 to 35, so the label starts at row 38; in a window 58 high it gets the
    // remaining 20 rows.
    QRect label(0, iconRect.bottom() + 3, width(), height() - iconRect.bottom() - 3);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, windowTitle());
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (keyboardMove_) {
        // Any button drops the icon where it is. pressed_ stays false, so the release that follows
        // does not count as a click.
        endKeyboardMove(true);
        return;
    }
    if (event->button() == Qt::RightButton) {
        clickTimer_.stop();
        popupMenu();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    // Global less local position gives the window's top left corner at the press, the base for the
    // drag.
    pressPos_ = pressGlobal_ - event->position().toPoint();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    QPoint global = event->globalPosition().toPoint();
    if (keyboardMove_) {
        // In a keyboard move the window's centre follows the pointer, with no button held.
        move(global - QPoint(width() / 2, height() / 2));
        return;
    }
    if (!pressed_) {
        return;
    }
    // Small jitter still counts as a click: with a start distance of 10, a shift of 6 across and 4
    // down just begins a drag. Once begun it stays a drag, even if the pointer comes back.
    if (!dragging_ && (global - pressGlobal_).manhattanLength() >=
                          QGuiApplication::styleHints()->startDragDistance()) {
        dragging_ = true;
        clickTimer_.stop();
    }
    if (dragging_) {
        // Worked out from the press rather than the last event, so no error builds up: a window at
        // (8, 974) with the pointer gone from (30, 1000) to (50, 990) moves to (28, 964).
        move(pressPos_ + global - pressGlobal_);
    }
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (!dragging_) {
        // The menu waits for the timer, as a second click may still turn this one into a
        // double-click.
        clickTimer_.start();
    }
    dragging_ = false;
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second right click soon after the first is still a right click.
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    clickTimer_.stop();
    // The release that ends the double-click then finds no press, and does not start the menu
    // timer again.
    pressed_ = false;
    if (commandsEnabled_) {
        openIcon();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (keyboardMove_) {
        switch (event->key()) {
            case Qt::Key_Left:
                move(pos() + QPoint(-8, 0));
                break;
            case Qt::Key_Right:
                move(pos() + QPoint(8, 0));
                break;
            case Qt::Key_Up:
                move(pos() + QPoint(0, -8));
                break;
            case Qt::Key_Down:
                move(pos() + QPoint(0, 8));
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                endKeyboardMove(true);
                break;
            case Qt::Key_Escape:
                endKeyboardMove(false);
                break;
            default:
                break;
        }
        // During a move the other keys are swallowed, so Space opens no menu and Return makes no
        // memo.
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (commandsEnabled_) {
                openIcon();
            }
            return;
        case Qt::Key_Space:
        case Qt::Key_Menu:
            popupMenu();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

// Context menu requests by mouse are passed over, as mousePressEvent() has already opened the menu
// for the right button.
void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        popupMenu();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the icon window is the Close command; the window itself stays until quitting.
    event->ignore();
    closeProgram();
}

void MainWindow::beginKeyboardMove() {
    if (tray_ != nullptr || !commandsEnabled_) {
        return;
    }
    keyboardMove_ = true;
    // pressPos_ serves here as the place to go back to on Escape.
    pressPos_ = pos();
    // The pointer starts at the window's centre because mouseMoveEvent() centres the window on it;
    // from elsewhere the icon would jump at the first movement.
    QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    grabMouse(Qt::SizeAllCursor);
    grabKeyboard();
}

// Gives back what beginKeyboardMove() took; the flag is cleared first, so later events are handled
// as ordinary clicks and keys.
void MainWindow::endKeyboardMove(bool keep) {
    keyboardMove_ = false;
    releaseMouse();
    releaseKeyboard();
    setMouseTracking(false);
    if (!keep) {
        move(pressPos_);
    }
}

}  // namespace tacklet
