#include "ui/memo/memo_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/memo/palette.h"
#include "core/platform/memo_text_codec.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/platform/logging.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_position.h"
#include "ui/platform/window_system.h"

namespace tacklet {

namespace {

// Every line break form shows as one break.
QString displayTextOf(const std::string& windowText, MemoTextCodec& codec) {
    if (windowText.size() <= 1) {
        return {};
    }
    QString text = QString::fromStdString(codec.shown(std::string_view(windowText).substr(1)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Qt::CursorShape cursorFor(HitCode code) {
    switch (code) {
        case HTLEFT:
        case HTRIGHT:
            return Qt::SizeHorCursor;
        case HTTOP:
        case HTBOTTOM:
            return Qt::SizeVerCursor;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return Qt::SizeFDiagCursor;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return Qt::SizeBDiagCursor;
        default:
            return Qt::ArrowCursor;
    }
}

Qt::Edges qtEdges(HitCode code) {
    SizingEdges e = sizingEdges(code);
    Qt::Edges edges;
    if (e.left)
        edges |= Qt::LeftEdge;
    if (e.top)
        edges |= Qt::TopEdge;
    if (e.right)
        edges |= Qt::RightEdge;
    if (e.bottom)
        edges |= Qt::BottomEdge;
    return edges;
}

// The text wrapped at word boundaries to the rectangle's width, one line every `lineHeight`
// pixels with its baseline at the font's ascent, as fitting counts the lines: text in another
// script, drawn in a fallback font, keeps the same lines.
void drawMemoText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                  int lineHeight) {
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font, painter.device());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal ascent = QFontMetricsF(font, painter.device()).ascent();
    layout.beginLayout();
    for (int top = 0;; top += lineHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, top + ascent - line.ascent()));
    }
    layout.endLayout();
    painter.setPen(Qt::black);
    layout.draw(&painter, rect.topLeft());
}

ScreenRect screenRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QRect qRect(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}

const char* nameOf(PlacementEventKind kind) {
    switch (kind) {
        case PlacementEventKind::Asked:
            return "asked";
        case PlacementEventKind::AskedSize:
            return "asked size";
        case PlacementEventKind::Dragged:
            return "dragged";
        case PlacementEventKind::Shown:
            return "shown";
        case PlacementEventKind::Appeared:
            return "appeared";
        case PlacementEventKind::Configured:
            return "configured";
        case PlacementEventKind::Found:
            return "found";
        case PlacementEventKind::SettleEnded:
            return "settled";
        case PlacementEventKind::Hidden:
            return "hidden";
        case PlacementEventKind::ScreensChanged:
            return "screens";
        case PlacementEventKind::SaveAsks:
            return "save";
    }
    return "?";
}

}  // namespace

MemoWindow::MemoWindow(MemoDesk& desk, std::string windowText)
    : QWidget(nullptr, WindowOwnership::flags()),
      desk_(desk),
      placement_(MemoPlacement::fromRecord({}, desk.placementTraits())) {
    settle_.setSingleShot(true);
    settle_.setInterval(desk_.windowSystem().timings().placementSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { feed(PlacementEventKind::SettleEnded); });
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    if (desk_.windowSystem().pictures().available()) {
        // The X server keeps the memo's picture: no backing store of the program's own.
        serverDrawn_ = true;
        setAttribute(Qt::WA_PaintOnScreen);
    }
    setWindowText(std::move(windowText));
}

MemoWindow::~MemoWindow() = default;

void MemoWindow::setWindowText(std::string windowText) {
    windowText_ = std::move(windowText);
    desk_.recordMayChange(this);
    displayText_ = displayTextOf(windowText_, desk_.codec());
    // Window lists tell memos apart by their text.
    QString title = displayText_;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setWindowTitle(title);
    redraw();
}

MemoRecord MemoWindow::record() const {
    const ScreenRect& g = placement_.record();
    return MemoRecord{static_cast<std::int16_t>(g.x), static_cast<std::int16_t>(g.y),
                      static_cast<std::int16_t>(g.width), static_cast<std::int16_t>(g.height),
                      windowText_};
}

void MemoWindow::startAt(const QRect& stored) {
    placement_ = MemoPlacement::fromRecord(screenRect(stored), desk_.placementTraits());
    desk_.recordMayChange(this);
    // Made where it will show: some compositors take no later word of where it is to be.
    placeWindow(qRect(shownRect(screenRect(stored), desk_.monitors())));
}

void MemoWindow::startNew(const QRect& asked) {
    placement_ = MemoPlacement::newMemo(screenRect(asked), desk_.placementTraits());
    newMemo_ = true;
    placedThroughWindow_ = false;
    desk_.recordMayChange(this);
    placeWindow(asked);
    // The window manager places it: the position is only Qt's default's.
    setAttribute(Qt::WA_Moved, false);
}

void MemoWindow::feed(PlacementEventKind kind, const QRect& rect) {
    const PlacementStep step = placement_.step({kind, screenRect(rect)}, desk_.monitors());
    if (placementLog().isDebugEnabled()) {
        // One line an event: what came, what the record keeps, what the memo does about it.
        auto text = [](const ScreenRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
        };
        QString line =
            QStringLiteral("memo 0x%1 %2").arg(winId(), 0, 16).arg(QLatin1String(nameOf(kind)));
        if (!rect.isNull()) {
            line += QLatin1Char(' ') + text(screenRect(rect));
        }
        line += QStringLiteral(": record ") + text(placement_.record());
        if (step.request) {
            line += (step.sizeOnly ? QStringLiteral(", resize ") : QStringLiteral(", put at ")) +
                    text(*step.request);
        }
        if (step.askWhere) {
            line += QStringLiteral(", ask where");
        }
        if (step.waitToSettle) {
            line += QStringLiteral(", wait");
        }
        qCDebug(placementLog).noquote() << line;
    }
    if (step.request) {
        auto put = [this, to = qRect(*step.request), sizeOnly = step.sizeOnly] {
            if (sizeOnly) {
                resize(to.size());
            } else {
                placeWindow(to);
            }
        };
        if (kind == PlacementEventKind::Configured) {
            // Not while Qt is still taking in what the window system said.
            QMetaObject::invokeMethod(this, put, Qt::QueuedConnection);
        } else {
            put();
        }
    }
    if (step.waitToSettle) {
        settle_.start();
    }
    if (step.recordChanged) {
        desk_.recordMayChange(this);
        // The program tells of its own changes; a drag tells once it ends.
        if (kind != PlacementEventKind::Asked && kind != PlacementEventKind::AskedSize &&
            kind != PlacementEventKind::Dragged && !tracking_) {
            emit placementChanged(this);
        }
    }
    if (step.askWhere) {
        if (std::optional<QPoint> found =
                desk_.windowSystem().positionKeeper().screenPositions({this}).front()) {
            positionFound(*found);
        }
    }
}

void MemoWindow::placeAt(QPoint topLeft) {
    const ScreenRect& r = placement_.record();
    feed(PlacementEventKind::Asked, QRect(topLeft, QSize(r.width, r.height)));
}

void MemoWindow::watchAppearance() {
    desk_.windowSystem().positionKeeper().watch(this, [this] { emit mapped(); });
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
    }
}

bool MemoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && !exposed_ &&
        windowHandle()->isExposed() && isVisible()) {
        // Whatever the window manager did to place it came before it could be seen, or comes
        // in the moments after.
        exposed_ = true;
        feed(PlacementEventKind::Appeared);
        if (std::exchange(newMemo_, false)) {
            desk_.newMemoAppeared(*this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MemoWindow::moveEvent(QMoveEvent*) {
    // At a fractional scale a move can change the window's size in pixels by one.
    if (serverDrawn_ && devicePixelRatioF() != 1.0 && isVisible()) {
        preparePicture();
    }
    configured();
}

void MemoWindow::resizeEvent(QResizeEvent*) {
    desk_.windowSystem().positionKeeper().sizeTaken(*this);
    configured();
}

void MemoWindow::configured() {
    feed(PlacementEventKind::Configured, geometry());
}

bool MemoWindow::positionAskedBeforeSave() {
    const bool ask = placement_.step({PlacementEventKind::SaveAsks}, desk_.monitors()).askWhere;
    if (ask) {
        qCDebug(placementLog).noquote()
            << QStringLiteral("memo 0x%1 save: ask where").arg(winId(), 0, 16);
    }
    return ask;
}

void MemoWindow::positionFound(QPoint onScreen) {
    feed(PlacementEventKind::Found, QRect(onScreen, size()));
    // Qt learns it too.
    if (onScreen != pos()) {
        move(onScreen);
    }
}

void MemoWindow::screensChanged() {
    feed(PlacementEventKind::ScreensChanged);
}

void MemoWindow::placeWindow(const QRect& rect) {
    // The size, then the place of the whole window: a memo has no frame, and a place given
    // for the window without its frame is one some window managers do not honour (weston's
    // XWayland puts such windows at one spot).
    if (rect == QRect(pos(), shownSize()) && placedThroughWindow_) {
        return;
    }
    // A move alone, and the program's own resize of a shown memo (resizeTo()), go with one
    // request of their own, place and size together: Qt's would write the size hints anew,
    // which the window manager then reads again (Arrange and a refit move or resize every memo
    // at once).
    if (isVisible() && (rect.size() == shownSize() || resizing_) &&
        desk_.windowSystem().positionKeeper().putAt(this, rect)) {
        return;
    }
    resize(rect.size());
    move(rect.topLeft());
    // A hidden window's place reaches the window manager only through the window itself:
    // else it places the window anew as it shows it.
    if (!isVisible() && windowHandle() != nullptr) {
        windowHandle()->setFramePosition(rect.topLeft());
        placedThroughWindow_ = true;
    }
}

void MemoWindow::setVisible(bool visible) {
    const bool wasVisible = isVisible();
    if (visible && !wasVisible) {
        // Where its record is: a window manager may have put the withdrawn window elsewhere.
        exposed_ = false;
        feed(PlacementEventKind::Shown);
    }
    QWidget::setVisible(visible);
    if (!visible && wasVisible) {
        settle_.stop();
        feed(PlacementEventKind::Hidden);
    }
}

QSize MemoWindow::shownSize() const {
    return desk_.windowSystem().positionKeeper().comingSize(*this).value_or(size());
}

QSize MemoWindow::leastSize() const {
    return {kMinimumMemoWidth, desk_.minimumHeight()};
}

void MemoWindow::applyMinimumSize() {
    // Not the widget's own minimum: Qt would grow the memo to it at once. Held to the size the
    // memo is about to have where a resize is on its way.
    if (QWindow* window = windowHandle()) {
        window->setMinimumSize(leastSize().boundedTo(shownSize()));
    }
}

void MemoWindow::resizeTo(const QRect& rect, PlacementEventKind kind) {
    // The least size goes once, on the side of the resize the window manager can take: after
    // it, as the memo reaches it (before, the manager would grow the memo to it first), unless
    // the new size is below the least size the manager holds the memo to now.
    QWindow* window = windowHandle();
    if (window != nullptr && rect.size().expandedTo(window->minimumSize()) != rect.size()) {
        applyMinimumSize();
    }
    resizing_ = true;
    feed(kind, rect);
    resizing_ = false;
    applyMinimumSize();
}

void MemoWindow::setMemoGeometry(const QRect& rect) {
    resizeTo(QRect(rect.topLeft(), rect.size().expandedTo(leastSize())), PlacementEventKind::Asked);
}

void MemoWindow::resizeMemo(QSize size) {
    resizeTo(QRect(QPoint(), size.expandedTo(leastSize())), PlacementEventKind::AskedSize);
}

HitCode MemoWindow::hitTestAt(QPointF pos) const {
    // In the device's own pixels, in which the border is painted: at a scale factor the border
    // and the bands grow with it.
    const qreal ratio = devicePixelRatioF();
    return windowHitTest(static_cast<int>(std::floor(pos.x() * ratio)),
                         static_cast<int>(std::floor(pos.y() * ratio)), qRound(width() * ratio),
                         qRound(height() * ratio), ratio);
}

HitCode MemoWindow::hitUnderPointer(QPointF pos) {
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1.0) {
        // Which of the device's pixels: Qt says only which scaled one.
        if (std::optional<QPoint> device = desk_.windowSystem().positionKeeper().pointerIn(*this)) {
            return windowHitTest(device->x(), device->y(), qRound(width() * ratio),
                                 qRound(height() * ratio), ratio);
        }
    }
    return hitTestAt(pos);
}

bool MemoWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            desk_.recordMayChange(this, true);
            break;
        case QEvent::Hide:
            desk_.recordMayChange(this, false);
            break;
        default:
            break;
    }
    if (event->type() == WM_MEMO_EDIT) {
        emit editRequested(this, static_cast<MemoEditEvent*>(event)->isNew());
        return true;
    }
    if (event->type() == QEvent::Show) {
        // Each time, just before the window is mapped: a window manager forgets a window's
        // states when it is hidden.
        desk_.windowSystem().ownership().mark(*this);
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        desk_.toFront(this);
    }
    return QWidget::event(event);
}

QPaintEngine* MemoWindow::paintEngine() const {
    // Drawn by the X server: nothing for Qt to paint into.
    return serverDrawn_ ? nullptr : QWidget::paintEngine();
}

void MemoWindow::redraw() {
    pictured_ = QSize();
    update();
}

void MemoWindow::preparePicture() {
    if (!serverDrawn_) {
        return;
    }
    const qreal ratio = windowHandle() != nullptr ? windowHandle()->devicePixelRatio() : 1.0;
    // At a fractional scale the window's pixels come from its rounded edges, not from its size
    // times the scale: the picture takes the size the window really has.
    // A size asked past Qt is the one the window is about to have: the picture is painted once,
    // at it, not at the size Qt knows until the server answers.
    const QSize pixels =
        ratio == 1.0 ? shownSize() : desk_.windowSystem().pictures().windowPixels(*this);
    if (pictured_ == pixels || pixels.isEmpty()) {
        return;
    }
    QImage picture(pixels, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    {
        QPainter painter(&picture);
        paintMemo(painter, pixels);
    }
    desk_.windowSystem().pictures().show(*this, picture);
    pictured_ = pixels;
}

void MemoWindow::paintEvent(QPaintEvent*) {
    if (serverDrawn_) {
        // The server draws exposures from the picture; only a new size or look needs a new one.
        preparePicture();
        return;
    }
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    paintMemo(painter, QSize(qRound(width() * ratio), qRound(height() * ratio)));
}

void MemoWindow::paintMemo(QPainter& painter, QSize pixels) const {
    QColor fill = Qt::white;
    if (auto index = paletteIndex(windowText_)) {
        std::uint32_t c = MemoPalette[*index];
        fill = QColor(redOf(c), greenOf(c), blueOf(c));
    }
    // The fill and the border in the window's own pixels, whatever the scale factor: every
    // pixel of the window painted, the border a whole number of them wide. A quarter pixel of
    // margin makes each rectangle cover exactly its pixels however the scale rounds.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int border = std::max(1, qRound(ratio));
    const QTransform logical = painter.transform();
    const QTransform devicePixels = QTransform::fromScale(1 / ratio, 1 / ratio);
    auto fillPixels = [&](int x, int y, int w, int h, const QColor& colour) {
        painter.fillRect(QRectF(x - 0.25, y - 0.25, w + 0.5, h + 0.5), colour);
    };
    painter.setTransform(devicePixels);
    fillPixels(0, 0, pixels.width(), pixels.height(), fill);
    painter.setTransform(logical);
    if (!displayText_.isEmpty()) {
        drawMemoText(painter, QRect(QPoint(), shownSize()).adjusted(1 + 2, 1 + 2, -1, -1),
                     displayText_, desk_.font(), desk_.memoTextMetrics().tmHeight);
    }
    // Last: the text may run past its rectangle but never over the border.
    painter.setTransform(devicePixels);
    fillPixels(0, 0, pixels.width(), border, Qt::black);
    fillPixels(0, pixels.height() - border, pixels.width(), border, Qt::black);
    fillPixels(0, 0, border, pixels.height(), Qt::black);
    fillPixels(pixels.width() - border, 0, border, pixels.height(), Qt::black);
}

void MemoWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    desk_.toFront(this);
    grabbed_ = hitUnderPointer(event->position());
    // Where the compositor moves windows, it is handed the move: a window the program moves
    // itself does not move there.
    if (desk_.windowSystem().compositorMovesWindows() && windowHandle() != nullptr) {
        bool started = grabbed_ == HTCAPTION ? windowHandle()->startSystemMove()
                                             : windowHandle()->startSystemResize(qtEdges(grabbed_));
        if (started) {
            return;
        }
    }
    tracking_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    // The pointer knows where the window really is, whatever Qt last heard.
    QPoint actual = pressGlobal_ - event->position().toPoint();
    if (actual != pos()) {
        positionFound(actual);
    }
    pressGeometry_ = geometry();
}

QRect MemoWindow::trackedGeometry(QPoint globalPos) const {
    QPoint delta = globalPos - pressGlobal_;
    QRect g = pressGeometry_;
    if (grabbed_ == HTCAPTION) {
        g.translate(delta);
        return g;
    }
    SizingEdges edges = sizingEdges(grabbed_);
    QSize least = leastSize();
    if (edges.left) {
        g.setLeft(std::min(g.left() + delta.x(), g.right() + 1 - least.width()));
    }
    if (edges.right) {
        g.setRight(std::max(g.right() + delta.x(), g.left() + least.width() - 1));
    }
    if (edges.top) {
        g.setTop(std::min(g.top() + delta.y(), g.bottom() + 1 - least.height()));
    }
    if (edges.bottom) {
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() + least.height() - 1));
    }
    return g;
}

void MemoWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        updateCursor(hitUnderPointer(event->position()));
        return;
    }
    QRect g = trackedGeometry(event->globalPosition().toPoint());
    if (g.size() == size()) {
        move(g.topLeft());
    } else {
        placeWindow(g);
        applyMinimumSize();
    }
}

void MemoWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !tracking_) {
        return;
    }
    tracking_ = false;
    if (geometry() != pressGeometry_) {
        feed(PlacementEventKind::Dragged, geometry());
        emit placementChanged(this);
    }
}

void MemoWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    tracking_ = false;
    // The dialog runs from the event loop, not from inside this mouse handler.
    QCoreApplication::postEvent(this, new MemoEditEvent(false));
}

void MemoWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) is the edit dialog's Delete: asked first as that
    // asks, and refused while a dialog or a message box is open, as an edit is.
    event->ignore();
    if (desk_.dialogBusy().dialogOrMessageOpen()) {
        QApplication::beep();
        return;
    }
    QPointer<MemoWindow> self(this);
    bool confirmed = false;
    {
        DialogBusy::Scope busy(desk_.dialogBusy());
        confirmed = deleteConfirmed(this, desk_.settings());
    }
    if (confirmed && self != nullptr) {
        desk_.destroyMemo(this);
    }
}

void MemoWindow::updateCursor(HitCode code) {
    setCursor(cursorFor(code));
}

}  // namespace tacklet
