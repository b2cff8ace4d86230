// Message boxes in the program's own words: the interface language's button texts, a title bar
// with only a close button.
#pragma once

#include <QMessageBox>

namespace tacklet {

// Shows a modal message box; the answer is the button pressed (Cancel for Escape or close,
// where there is a Cancel button).
QMessageBox::StandardButton showMessage(
    QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    const char* objectName = nullptr);

}  // namespace tacklet
