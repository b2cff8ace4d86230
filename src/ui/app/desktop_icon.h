// The program's icon on a desktop without a system tray: a small frameless window at the
// bottom left of the screen showing the icon and "Tacklet". A click opens the menu once no
// double-click follows, a double-click opens the icon, a drag moves it; the keyboard can move
// it too (the menu's Move).
#pragma once

#include <QIcon>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

namespace tacklet {

class DesktopIcon : public QWidget {
    Q_OBJECT

  public:
    explicit DesktopIcon(const QIcon& icon);
    ~DesktopIcon() override;

    // Sizes the window to its picture and title and puts it at the bottom left of the screen.
    void place();
    // Where a menu of this size opens: above the icon, or below it where there is no room.
    QPoint menuPosition(QSize menuSize) const;
    // Moves the icon with the arrow keys or the mouse until Return or a click; Escape puts it
    // back.
    void beginKeyboardMove();
    // A click that waits to see whether a double-click follows is forgotten.
    void forgetClick() { clickTimer_.stop(); }
    // Shows the tooltip (or `text`) above the icon, without the pointer on it, for `ms`
    // milliseconds or until the icon or the hint is clicked.
    void showHint(int ms, const QString& text = {});
    // The hint, while it shows.
    QWidget* hint() const;

  signals:
    void menuRequested();
    void openRequested();
    void closeRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void endKeyboardMove(bool keep);
    void hideHint();

    QIcon icon_;
    QTimer clickTimer_;
    std::unique_ptr<QLabel> hint_;
    QTimer hintTimer_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool keyboardMove_ = false;
    QPoint pressGlobal_;
    QPoint pressPos_;
};

}  // namespace tacklet
