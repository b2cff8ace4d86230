/*
 * Filters the events of the whole application to undo minimising and maximising of guarded
 * windows. A state change on a dialog or a kept window posts a call to bringBack(), which looks at
 * the window afresh before restoring it. A dialog being hidden instead sends the kept windows back
 * to every workspace. The filter consumes no event, so the windows still handle their own. The
 * application object must exist before the guard does.
 */
#include "ui/platform/minimise_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "ui/platform/window_ownership.h"

namespace tacklet {

MinimiseGuard::MinimiseGuard(WindowOwnership& ownership) : ownership_(ownership) {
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
    // A QPointer turns null when its window is destroyed, so a stale entry in `kept_` matches no
    // live window.
    return qobject_cast<const QDialog*>(window) != nullptr ||
           std::any_of(kept_.begin(), kept_.end(),
                       [window](const QPointer<QWidget>& kept) { return kept.data() == window; });
}

bool MinimiseGuard::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() != QEvent::WindowStateChange && event->type() != QEvent::Hide) ||
        !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) {
        return false;
    }
    if (event->type() == QEvent::Hide) {
        // A window manager may have moved the dialog's owner to the dialog's workspace.
        if (qobject_cast<QDialog*>(window) != nullptr) {
            for (const QPointer<QWidget>& kept : kept_) {
                if (kept) {
                    ownership_.keepOnEveryWorkspace(*kept);
                }
            }
        }
        return false;
    }
    // Restoring the window changes its state again and comes back through here, but with both
    // flags cleared, so it does not repeat.
    if (guards(window) &&
        (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != 0) {
        // From the event loop: the window manager is still in the middle of its change.
        QTimer::singleShot(0, window, [this, window] { bringBack(window); });
    }
    return false;
}

void MinimiseGuard::bringBack(QWidget* window) {
    // A minimised window may count as not visible, so only one that is neither visible nor
    // minimised is taken as closed.
    if (!window->isVisible() && !window->isMinimized()) {
        return;  // closed meanwhile
    }
    if (window->isMinimized() && ownership_.hiddenWithItsWorkspace(*window)) {
        return;  // it shows again when the user goes back to its workspace
    }
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tacklet
