// Message boxes in the program's own words: the interface language's button texts, a title bar
// with only a close button.
#pragma once

#include <QMessageBox>

#include <functional>

namespace tacklet {

// Shows a modal message box and waits in a loop of its own; the answer is the button pressed
// (Cancel for Escape or close, where there is a Cancel button). For where the answer is needed
// before anything else may happen.
QMessageBox::StandardButton showMessage(
    QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    const char* objectName = nullptr);

// The same box, shown without waiting for it: no loop of its own runs, so nothing that comes
// meanwhile waits behind it. `answered`, when given, gets the button pressed.
void openMessage(QWidget* owner, const QString& caption, const QString& text,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                 const char* objectName = nullptr,
                 std::function<void(QMessageBox::StandardButton)> answered = {});

// Whether a message box or a dialog of the program is open.
bool modalWindowOpen();

}  // namespace tacklet
