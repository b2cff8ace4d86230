/*
 * Draws a small frameless window that stands for the program and turns mouse and keyboard input on
 * it into requests for the menu, for opening and for closing. A left click waits on clickTimer_,
 * so the menu is asked for only if no double-click or drag stops the timer first. While
 * keyboardMove_ is set, mouse presses, pointer moves and keys serve the move instead, and
 * pressPos_ holds the position that either kind of move started from. The hint is a separate
 * top-level label with its own timer, replaced whenever a new one is shown.
 */
#include "ui/app/desktop_icon.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>

#include "ui/platform/window_ownership.h"

namespace tacklet {

namespace {

constexpr int kIconSize = 32;
constexpr int kKeyboardStep = 8;
// How many characters of the average width a line of a hint holds at most.
constexpr int kHintLineChars = 60;

}  // namespace

DesktopIcon::DesktopIcon(const QIcon& icon, WindowOwnership& ownership)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), icon_(icon), ownership_(ownership) {
    setWindowTitle(QStringLiteral("Tacklet"));
    setWindowIcon(icon);
    // Qt leaves this window out when it decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    clickTimer_.setSingleShot(true);
    // As long as the second press of a double-click may take, so the menu cannot come up between
    // the two clicks.
    clickTimer_.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&clickTimer_, &QTimer::timeout, this, &DesktopIcon::menuRequested);
    hintTimer_.setSingleShot(true);
    connect(&hintTimer_, &QTimer::timeout, this, &DesktopIcon::hideHint);
}

// Defined here, where QLabel is a complete type: the header only declares it, and hint_ has to
// delete it.
DesktopIcon::~DesktopIcon() = default;

// The size is set first, as the position depends on height(). With a title 50 wide and a font 16
// high the window is max(48, 62) = 62 by 58. QRect::bottom() is the last row inside, hence the +
// 1: an area of rows 0 to 1079 gives y = 1080 - 58 - 8 = 1014.
void DesktopIcon::place() {
    QFontMetrics fm(font());
    int width = std::max(kIconSize + 16, fm.horizontalAdvance(windowTitle()) + 12);
    setFixedSize(width, kIconSize + fm.height() + 10);
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    move(area.left() + 8, area.bottom() + 1 - height() - 8);
}

QPoint DesktopIcon::menuPosition(QSize menuSize) const {
    QPoint at = mapToGlobal(QPoint(0, 0)) - QPoint(0, menuSize.height());
    if (at.y() < 0) {
        at = mapToGlobal(QPoint(0, height()));
    }
    return at;
}

bool DesktopIcon::event(QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        // Each time, just before the window is mapped (the icon hides while a tray holds it);
        // not when the window manager shows it again, which it keeps marked itself.
        ownership_.markDesktopIcon(*this);
    }
    return QWidget::event(event);
}

void DesktopIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 128, 128));
    QRect iconRect((width() - kIconSize) / 2, 4, kIconSize, kIconSize);
    painter.drawPixmap(iconRect, icon_.pixmap(kIconSize, kIconSize));
    // The picture's last row is 4 + 32 - 1 = 35, so the title starts at row 38; in a window 58
    // high it has 20 rows.
    QRect label(0, iconRect.bottom() + 3, width(), height() - iconRect.bottom() - 3);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, windowTitle());
}

void DesktopIcon::mousePressEvent(QMouseEvent* event) {
    hideHint();
    // Any button ends the move where the icon is now. The press is used up: pressed_ is not set,
    // so its release starts no click.
    if (keyboardMove_) {
        endKeyboardMove(true);
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A left click still waiting would otherwise ask for the menu a second time.
        clickTimer_.stop();
        emit menuRequested();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    // The window's top left corner at the press: global (30, 1040) less local (22, 26) is (8,
    // 1014).
    pressPos_ = pressGlobal_ - event->position().toPoint();
}

void DesktopIcon::mouseMoveEvent(QMouseEvent* event) {
    QPoint global = event->globalPosition().toPoint();
    if (keyboardMove_) {
        // Keeps the icon centred on the pointer; no button needs to be down, as mouse tracking is
        // on during the move.
        move(global - QPoint(width() / 2, height() / 2));
        return;
    }
    if (!pressed_) {
        return;
    }
    // Smaller movements still count as a click. Once the distance is reached the drag lasts until
    // the release, even if the pointer comes back.
    if (!dragging_ && (global - pressGlobal_).manhattanLength() >=
                          QGuiApplication::styleHints()->startDragDistance()) {
        dragging_ = true;
        clickTimer_.stop();
    }
    if (dragging_) {
        // Counted from the press, not from the last event, so no error adds up: from (8, 1014), a
        // pointer gone from (30, 1040) to (50, 1000) puts the icon at (28, 974).
        move(pressPos_ + global - pressGlobal_);
    }
}

void DesktopIcon::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (!dragging_) {
        clickTimer_.start();
    }
    dragging_ = false;
}

void DesktopIcon::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second right click soon after the first is still a right click.
    if (event->button() == Qt::RightButton) {
        // Qt sends the second press as a double-click event in place of a press event.
        mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    clickTimer_.stop();
    // The release that ends the double-click then returns early; otherwise it would start the
    // click timer again and the menu would follow the opening.
    pressed_ = false;
    emit openRequested();
}

void DesktopIcon::keyPressEvent(QKeyEvent* event) {
    if (keyboardMove_) {
        switch (event->key()) {
            case Qt::Key_Left:
                move(pos() + QPoint(-kKeyboardStep, 0));
                break;
            case Qt::Key_Right:
                move(pos() + QPoint(kKeyboardStep, 0));
                break;
            case Qt::Key_Up:
                move(pos() + QPoint(0, -kKeyboardStep));
                break;
            case Qt::Key_Down:
                move(pos() + QPoint(0, kKeyboardStep));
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
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit openRequested();
            return;
        case Qt::Key_Space:
        case Qt::Key_Menu:
            emit menuRequested();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DesktopIcon::contextMenuEvent(QContextMenuEvent* event) {
    // A right click can bring a context menu event as well, but its press has asked for the menu
    // already.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        emit menuRequested();
    }
}

void DesktopIcon::closeEvent(QCloseEvent* event) {
    // Closing the icon window is the Close command; the window itself stays until quitting.
    event->ignore();
    emit closeRequested();
}

void DesktopIcon::showHint(int ms, const QString& text) {
    // A tooltip of Qt's own goes as soon as any window is activated, which a window manager
    // does for the icon as it appears: this one stays until its time is up or it is clicked.
    hint_ = std::make_unique<QLabel>(text.isEmpty() ? toolTip() : text, nullptr, Qt::ToolTip);
    hint_->setObjectName(text.isEmpty() ? QStringLiteral("FirstStartHint")
                                        : QStringLiteral("NoticeHint"));
    hint_->setPalette(QToolTip::palette());
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setAutoFillBackground(true);
    hint_->setFont(QToolTip::font());
    hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint_->setMargin(6);
    hint_->installEventFilter(this);
    hint_->adjustSize();
    // A long text wraps, within a width that reads well and the screen.
    const QRect area = screen()->availableGeometry();
    const int widest =
        std::min(hint_->fontMetrics().averageCharWidth() * kHintLineChars, area.width() - 16);
    // The width measured here is that of the unwrapped text. With characters 7 wide on average the
    // limit is 420, or 384 on a screen 400 wide; a wider text gets that width and the height its
    // wrapped lines need.
    if (hint_->width() > widest) {
        hint_->setWordWrap(true);
        hint_->setFixedWidth(widest);
        hint_->setFixedHeight(hint_->heightForWidth(widest));
    }
    // Above the icon, where its menu opens too, or below where there is no room.
    QPoint at = mapToGlobal(QPoint(0, -hint_->height() - 4));
    if (at.y() < area.top()) {
        at.setY(mapToGlobal(QPoint(0, height() + 4)).y());
    }
    // Keeps the hint on the screen: with columns 0 to 1919 and a hint 420 wide, x is at most 1499.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - hint_->width())));
    hint_->move(at);
    hint_->show();
    // Starting a running timer again restarts it, so a new hint gets its full time.
    hintTimer_.start(ms);
}

QWidget* DesktopIcon::hint() const {
    return hint_ && hint_->isVisible() ? hint_.get() : nullptr;
}

void DesktopIcon::hideHint() {
    hintTimer_.stop();
    if (hint_) {
        // Hidden, not deleted: eventFilter calls this while the label's own mouse press is being
        // delivered.
        hint_->hide();
    }
}

bool DesktopIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hint_.get() && event->type() == QEvent::MouseButtonPress) {
        hideHint();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopIcon::beginKeyboardMove() {
    keyboardMove_ = true;
    pressPos_ = pos();
    // With the pointer at the icon's centre, the first mouse movement carries on from where the
    // icon is instead of making it jump.
    QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    // Without tracking, move events come only while a button is down.
    setMouseTracking(true);
    grabMouse(Qt::SizeAllCursor);
    grabKeyboard();
}

void DesktopIcon::endKeyboardMove(bool keep) {
    keyboardMove_ = false;
    releaseMouse();
    releaseKeyboard();
    setMouseTracking(false);
    if (!keep) {
        // Back to the position beginKeyboardMove stored.
        move(pressPos_);
    }
}

}  // namespace tacklet
