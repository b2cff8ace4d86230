#include "ui/platform/minimise_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tacklet {

MinimiseGuard::MinimiseGuard() {
    QCoreApplication::instance()->installEventFilter(this);
}

MinimiseGuard::~MinimiseGuard() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void MinimiseGuard::keepShown(QWidget* window) {
    kept_.emplace_back(window);
}

bool MinimiseGuard::guards(const QWidget* window) const {
    return qobject_cast<const QDialog*>(window) != nullptr ||
           std::any_of(kept_.begin(), kept_.end(),
                       [window](const QPointer<QWidget>& kept) { return kept.data() == window; });
}

bool MinimiseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !guards(window) ||
        (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0) {
        return false;
    }
    // From the event loop: the window manager is still in the middle of its change.
    QTimer::singleShot(0, window, [window] {
        if (!window->isVisible() && !window->isMinimized()) {
            return;  // closed meanwhile
        }
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized));
        window->show();
        window->raise();
        window->activateWindow();
    });
    return false;
}

}  // namespace tacklet
