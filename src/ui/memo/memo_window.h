// A memo: a caption-less top-level window filled with its colour and showing its text.
// Its window text (colour code, then the memo text) is the memo's only store.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <string>

#include "core/memo/hit_test.h"
#include "core/store/memo_record.h"

namespace tacklet {

class MemoDesk;

class MemoWindow : public QWidget {
    Q_OBJECT

  public:
    MemoWindow(MemoDesk& desk, std::string windowText);
    ~MemoWindow() override;

    // Colour code and memo text as CP932 bytes, exactly as loaded or last edited.
    const std::string& windowText() const { return windowText_; }
    void setWindowText(std::string windowText);

    // The window rectangle and text as one record.
    MemoRecord record() const;

    // The least size the memo takes whenever a size is set, by the user or the program: the
    // least memo width across, one line of the memo font plus 4 down.
    QSize leastSize() const;
    // Tells the window system of the least size. A memo that the font has made too small for
    // it keeps its size until a size is set next: a font change by itself sets no size.
    void applyMinimumSize();
    // Sets the memo's rectangle, held to its least size.
    void setMemoGeometry(const QRect& rect);

    // What a press at `pos` (widget coordinates) would grab.
    HitCode hitTestAt(QPoint pos) const;

  signals:
    void editRequested(tacklet::MemoWindow* memo, bool isNew);
    // The user finished moving or resizing the memo.
    void placementChanged(tacklet::MemoWindow* memo);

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

    MemoDesk& desk_;
    std::string windowText_;
    QString displayText_;

    bool tracking_ = false;
    HitCode grabbed_ = HTCAPTION;
    QPoint pressGlobal_;
    QRect pressGeometry_;
};

}  // namespace tacklet
