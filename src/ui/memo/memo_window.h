// A memo: a caption-less top-level window filled with its colour and showing its text.
// Its window text (colour code, then the memo text) is the memo's only store.
#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

#include "core/memo/hit_test.h"
#include "core/memo/memo_placement.h"
#include "core/store/memo_record.h"

namespace tacklet {

class MemoDesk;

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

    // The memo's rectangle and text as one record. Where the memo is, as its record says,
    // follows what the user and the program did to it, never what a window manager did of
    // its own (core/memo/memo_placement): the memo feeds its placement every event and does
    // what it answers.
    MemoRecord record() const;

    // A memo made from a record, shown where it says.
    void startAt(const QRect& stored);
    // A new memo: where it appears is up to the window manager, and is its record's; where the
    // window system cannot say, the record keeps `asked`, where the program asked for it.
    void startNew(const QRect& asked);
    // The program moves the memo (arranging).
    void placeAt(QPoint topLeft);
    // Watches the native window: when it is mapped and when it appears.
    void watchAppearance();
    // Whether the window manager is done placing the memo since it was last shown.
    bool placed() const { return placement_.phase() == PlacementPhase::Settled; }
    // A save is about to take the record: whether the window system must be asked where the
    // memo is first (the answer goes to positionFound()).
    bool positionAskedBeforeSave();
    // The window system says where the memo is.
    void positionFound(QPoint onScreen);
    // The monitors changed.
    void screensChanged();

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
    HitCode hitTestAt(QPointF pos) const;

    // The memo shows itself anew: its text, colour or font changed.
    void redraw();
    // Draws the memo: the fill, the text and the border, in the device's own pixels, of
    // which the window has `pixels`.
    void paintMemo(QPainter& painter, QSize pixels) const;
    // Where the X server keeps the memo's picture, hands it the picture now if it has none or
    // an old one.
    void preparePicture();

    QPaintEngine* paintEngine() const override;
    // Shown where its record says, whatever a window manager did with it while it was hidden.
    void setVisible(bool visible) override;

  signals:
    void editRequested(tacklet::MemoWindow* memo, bool isNew);
    // The memo's record changed by another hand than the program's: the user moved or resized
    // the memo, or a new memo appeared.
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
    // What the pointer, at `pos` as Qt says, would grab.
    HitCode hitUnderPointer(QPointF pos);
    QRect trackedGeometry(QPoint globalPos) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void placeWindow(const QRect& rect);
    // The memo's size, or the one it is about to have where a resize past Qt is on its way:
    // what its picture and least size go by.
    QSize shownSize() const;
    // The program sets the memo's size (`rect` as `kind` gives it) and its least size with it.
    void resizeTo(const QRect& rect, PlacementEventKind kind);
    // Feeds the placement an event and does what it answers.
    void feed(PlacementEventKind kind, const QRect& rect = {});
    void configured();

    MemoDesk& desk_;
    std::string windowText_;
    QString displayText_;

    MemoPlacement placement_;
    QTimer settle_;
    bool exposed_ = false;  // since it was last shown
    bool newMemo_ = false;  // until it first appears
    // Its window has a place of its own, not one for the window manager to choose: made from a
    // record, or put somewhere while hidden.
    bool placedThroughWindow_ = true;

    // The X server draws the memo from a picture of it; painted again when this is unset.
    bool serverDrawn_ = false;
    QSize pictured_;

    // The program is setting the memo's size (resizeTo()).
    bool resizing_ = false;
    bool tracking_ = false;
    HitCode grabbed_ = HTCAPTION;
    QPoint pressGlobal_;
    QRect pressGeometry_;
};

}  // namespace tacklet
