// A memo: a caption-less top-level window filled with its colour and showing its text.
// Its window text (colour code, then the memo text) is the memo's only store.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>
#include <string>

#include "core/memo/hit_test.h"
#include "core/store/memo_record.h"

namespace tacklet {

class MemoDesk;

// How long after a memo first appears a window manager's moves of it still count as placing it.
// No event marks the end: some window managers place a window only after the X server first
// showed it, and a move much later is the user's through the window manager.
inline constexpr int kPlacementSettleMs = 2000;

class MemoWindow : public QWidget {
    Q_OBJECT

  public:
    MemoWindow(MemoDesk& desk, std::string windowText);
    ~MemoWindow() override;

    // The colour code byte and a memo text, exactly as loaded or last edited.
    const std::string& windowText() const { return windowText_; }
    // The memo text as it shows, each line break one '\n'.
    const QString& displayText() const { return displayText_; }
    void setWindowText(std::string windowText);

    // The memo's rectangle and text as one record. `onScreen`: where the window system says
    // the memo is now, when it was asked.
    MemoRecord record(std::optional<QPoint> onScreen = std::nullopt) const;

    // Where a memo is, as its record says, follows where the user put it. A memo made from a
    // record keeps that record's rectangle until it is moved or resized, by the user, the
    // program or the window manager, after it first appeared: a window manager's placement of
    // a memo as it appears does not count. From then on the record is where the memo is on
    // the screen; where the window system cannot say that (Wayland), where the program last
    // put it. A new memo is recorded where it really appeared.
    void startAt(const QRect& stored);
    // A new memo: where it appears is up to the window manager, and is its record's; where the
    // window system cannot say, the record keeps `asked`, where the program asked for it.
    void startNew(const QRect& asked);
    // The program moves the memo (arranging).
    void placeAt(QPoint topLeft);
    // Watches the native window for its first appearance.
    void watchAppearance();
    // Whether the memo has appeared and the window manager is done placing it.
    bool placed() const { return appeared_; }
    // Whether the window system may have moved the memo since its position was last asked.
    // A memo never shown has no place on the screen to ask for, and a hidden one keeps the
    // place it was hidden at: a window manager may put a withdrawn window anywhere.
    bool positionUnsure() const { return onScreen_ && unsure_ && shownOnce_ && isVisible(); }
    // Shown a moment ago: the window manager may still be placing it, and where the window is
    // meanwhile (some put it at 0,0 of their frame first) is not where it will be. Only a memo
    // about to be hidden needs the passing answer.
    bool beingPlaced() const;
    // The window system says where the memo is: Qt learns it too.
    void positionFound(QPoint onScreen);

    // The least size the memo takes whenever a size is set, by the user or the program: the
    // least memo width across, one line of the memo font plus 4 down.
    QSize leastSize() const;
    // Tells the window system of the least size. A memo that the font has made too small for
    // it keeps its size until a size is set next: a font change by itself sets no size.
    void applyMinimumSize();
    // Sets the memo's rectangle, held to its least size: the program puts it there.
    void setMemoGeometry(const QRect& rect);
    // Sets the memo's size, held to its least size, where it is.
    void resizeMemo(QSize size);

    // What a press at `pos` (widget coordinates) would grab.
    HitCode hitTestAt(QPoint pos) const;

    // The memo shows itself anew: its text, colour or font changed.
    void redraw();
    // Draws the memo: the fill, the text and the border, in the device's own pixels, of
    // which the window has `pixels`.
    void paintMemo(QPainter& painter, QSize pixels) const;
    // Where the X server keeps the memo's picture, hands it the picture now if it has none or
    // an old one.
    void preparePicture();

    QPaintEngine* paintEngine() const override;
    // A memo the window manager placed keeps that place when it is hidden and shown again.
    void setVisible(bool visible) override;

  signals:
    void editRequested(tacklet::MemoWindow* memo, bool isNew);
    // The user finished moving or resizing the memo, or the window manager moved it.
    void placementChanged(tacklet::MemoWindow* memo);
    // The window system first mapped the memo's window (X11 only).
    void mapped();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void updateCursor(HitCode code);
    QRect trackedGeometry(QPoint globalPos) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void placeWindow(const QRect& rect);
    // From now on the record follows the screen.
    void followScreen();
    void changedOutsideADrag();

    MemoDesk& desk_;
    std::string windowText_;
    QString displayText_;

    QRect stored_;          // the record's rectangle while it does not follow the screen
    bool onScreen_ = true;  // the record follows the screen
    bool appeared_ = false;
    bool shownOnce_ = false;
    QElapsedTimer shown_;  // since the memo was last shown
    bool unsure_ = true;
    bool correcting_ = false;
    bool placedByWindowManager_ = false;  // a new memo, until it first appears

    // The X server draws the memo from a picture of it; painted again when this is unset.
    bool serverDrawn_ = false;
    QSize pictured_;

    bool tracking_ = false;
    HitCode grabbed_ = HTCAPTION;
    QPoint pressGlobal_;
    QRect pressGeometry_;
};

}  // namespace tacklet
