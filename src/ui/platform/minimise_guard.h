// Windows that the program's commands depend on stay on the screen whatever the window manager
// does to them: a dialog minimised from its title bar (some window managers offer it whatever
// the dialog asks) or maximised, or the desktop icon minimised with one, comes straight back.
// Without it the program could be left with no window to reach it by.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace tacklet {

class MinimiseGuard : public QObject {
  public:
    // Watches every dialog of the program, and the windows handed to keepShown().
    MinimiseGuard();
    ~MinimiseGuard() override;
    MinimiseGuard(const MinimiseGuard&) = delete;
    MinimiseGuard& operator=(const MinimiseGuard&) = delete;

    void keepShown(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool guards(const QWidget* window) const;

    std::vector<QPointer<QWidget>> kept_;
};

}  // namespace tacklet
