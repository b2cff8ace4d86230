#include "ui/memo/memo_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "core/memo/palette.h"
#include "core/platform/memo_text_codec.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/messages.h"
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

}  // namespace

MemoWindow::MemoWindow(MemoDesk& desk, std::string windowText)
    : QWidget(nullptr, WindowOwnership::flags()), desk_(desk) {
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

MemoRecord MemoWindow::record(std::optional<QPoint> onScreen) const {
    QRect g = stored_;
    if (onScreen_) {
        g.setSize(size());
        if (desk_.positionsReported()) {
            g.moveTo(onScreen.value_or(pos()));
        }
    }
    return MemoRecord{static_cast<std::int16_t>(g.x()), static_cast<std::int16_t>(g.y()),
                      static_cast<std::int16_t>(g.width()), static_cast<std::int16_t>(g.height()),
                      windowText_};
}

void MemoWindow::startAt(const QRect& stored) {
    stored_ = stored;
    onScreen_ = false;
    desk_.recordMayChange(this);
    placeWindow(stored);
}

void MemoWindow::startNew(const QRect& asked) {
    stored_ = asked;
    onScreen_ = true;
    desk_.recordMayChange(this);
    placeWindow(asked);
    // The window manager places it: the position is only Qt's default's.
    setAttribute(Qt::WA_Moved, false);
    placedByWindowManager_ = true;
}

void MemoWindow::followScreen() {
    if (!onScreen_) {
        onScreen_ = true;
        // Where the window system cannot say, the size is all it tells.
        stored_.setSize(size());
    }
    unsure_ = true;
    desk_.recordMayChange(this);
}

void MemoWindow::placeAt(QPoint topLeft) {
    followScreen();
    stored_.moveTo(topLeft);
    if (!desk_.windowSystem().positionKeeper().moveTo(this, topLeft)) {
        move(topLeft);
    }
}

void MemoWindow::watchAppearance() {
    // On X11 a window manager places the memo as the X server first exposes it, in the moments
    // before or after: what it does then is its placement.
    auto settle = [this] {
        if (std::exchange(placedByWindowManager_, false)) {
            desk_.newMemoAppeared(*this);
        }
        QTimer::singleShot(kPlacementSettleMs, this, [this] { appeared_ = true; });
    };
    if (desk_.windowSystem().positionKeeper().watch(this, settle, [this] { emit mapped(); })) {
        return;
    }
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
    }
}

bool MemoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && !appeared_) {
        // Whatever the window manager did to place it came before it could be seen.
        appeared_ = windowHandle()->isExposed();
    }
    return QWidget::eventFilter(watched, event);
}

void MemoWindow::moveEvent(QMoveEvent*) {
    // At a fractional scale a move can change the window's size in pixels by one.
    if (serverDrawn_ && devicePixelRatioF() != 1.0 && isVisible()) {
        preparePicture();
    }
    // A move after the memo appeared: the window manager's, or the program's own.
    if (appeared_ && !correcting_) {
        followScreen();
        changedOutsideADrag();
    }
}

void MemoWindow::resizeEvent(QResizeEvent*) {
    if (appeared_) {
        followScreen();
        changedOutsideADrag();
    }
}

void MemoWindow::changedOutsideADrag() {
    // A move through the window manager (Alt and a drag) is the user's as a drag is; a drag of
    // the program's own tells once it ends.
    if (!tracking_) {
        emit placementChanged(this);
    }
}

bool MemoWindow::beingPlaced() const {
    const QWindow* window = windowHandle();
    return isVisible() && (window == nullptr || !window->isExposed() || !shown_.isValid() ||
                           shown_.elapsed() < kPlacementSettleMs);
}

void MemoWindow::positionFound(QPoint onScreen) {
    unsure_ = false;
    desk_.recordMayChange(this);
    if (onScreen != pos()) {
        correcting_ = true;
        move(onScreen);
        correcting_ = false;
    }
}

void MemoWindow::placeWindow(const QRect& rect) {
    // The size, then the place of the whole window: a memo has no frame, and a place given
    // for the window without its frame is one some window managers do not honour (weston's
    // XWayland puts such windows at one spot).
    resize(rect.size());
    move(rect.topLeft());
}

void MemoWindow::setVisible(bool visible) {
    if (!visible && isVisible()) {
        // A window shown again without a place of its own is placed anew by the window
        // manager: it keeps the one it has, as the window system says where the program does
        // not know for sure.
        QPoint at = pos();
        if (positionUnsure()) {
            if (std::optional<QPoint> found =
                    desk_.windowSystem().positionKeeper().screenPositions({this}).front()) {
                at = *found;
            }
        }
        correcting_ = true;
        move(at);
        // Through the window: only then does the window manager hear it is the window's own.
        if (QWindow* window = windowHandle()) {
            window->setFramePosition(at);
        }
        correcting_ = false;
    }
    QWidget::setVisible(visible);
}

QSize MemoWindow::leastSize() const {
    return {kMinimumMemoWidth, desk_.minimumHeight()};
}

void MemoWindow::applyMinimumSize() {
    // Not the widget's own minimum: Qt would grow the memo to it at once.
    if (QWindow* window = windowHandle()) {
        window->setMinimumSize(leastSize().boundedTo(size()));
    }
}

void MemoWindow::setMemoGeometry(const QRect& rect) {
    followScreen();
    stored_.moveTo(rect.topLeft());
    placeWindow(QRect(rect.topLeft(), rect.size().expandedTo(leastSize())));
    applyMinimumSize();
}

void MemoWindow::resizeMemo(QSize size) {
    followScreen();
    resize(size.expandedTo(leastSize()));
    applyMinimumSize();
}

HitCode MemoWindow::hitTestAt(QPoint pos) const {
    // The client area lies inside the 1-pixel border; the border itself is body.
    QRect client = rect().adjusted(1, 1, -1, -1);
    if (!client.contains(pos)) {
        return HTCAPTION;
    }
    return hitTest(pos.x() - client.x(), pos.y() - client.y(), client.width(), client.height());
}

bool MemoWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            desk_.recordMayChange(this);
            break;
        case QEvent::Show:
            shownOnce_ = true;
            shown_.start();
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
    const QSize pixels =
        ratio == 1.0 ? size() : desk_.windowSystem().pictures().windowPixels(*this);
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
        drawMemoText(painter, rect().adjusted(1 + 2, 1 + 2, -1, -1), displayText_, desk_.font(),
                     desk_.memoTextMetrics().tmHeight);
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
    grabbed_ = hitTestAt(event->position().toPoint());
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
        move(actual);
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
        updateCursor(hitTestAt(event->position().toPoint()));
        return;
    }
    QRect g = trackedGeometry(event->globalPosition().toPoint());
    if (g.size() == size()) {
        move(g.topLeft());
    } else {
        setMemoGeometry(g);
    }
}

void MemoWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !tracking_) {
        return;
    }
    tracking_ = false;
    if (geometry() != pressGeometry_) {
        followScreen();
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
    // A close request from the window system removes the memo at once.
    event->accept();
    desk_.destroyMemo(this);
}

void MemoWindow::updateCursor(HitCode code) {
    setCursor(cursorFor(code));
}

}  // namespace tacklet
