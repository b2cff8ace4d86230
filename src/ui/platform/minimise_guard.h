// Windows that the program's commands depend on stay where the user can reach them, whatever the
// window manager does to them: a dialog minimised from its title bar (some window managers offer it
// whatever the dialog asks) or maximised, or the desktop icon minimised with one, comes straight
// back. Without it the program could be left with no window to reach it by. A window that is out of
// sight because the user went to another workspace stays there: bringing it back would take the
// user back. The windows it keeps are on every workspace, and go back there after a dialog.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace tacklet {

class WindowOwnership;

class MinimiseGuard : public QObject {
  public:
    // Watches every dialog of the program, and the windows handed to keepShown() (on every
    // workspace); asks the window manager through `ownership`.
    explicit MinimiseGuard(WindowOwnership& ownership);
    ~MinimiseGuard() override;
    MinimiseGuard(const MinimiseGuard&) = delete;
    MinimiseGuard& operator=(const MinimiseGuard&) = delete;

    void keepShown(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool guards(const QWidget* window) const;
    void bringBack(QWidget* window);

    WindowOwnership& ownership_;
    std::vector<QPointer<QWidget>> kept_;
};

}  // namespace tacklet
