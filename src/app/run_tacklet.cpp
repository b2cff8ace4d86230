/*
 * Makes the objects of one program run on the stack, in the order they depend on each other, then
 * stays in Qt's event loop until it ends. A copy that does not get the lock returns 0 before the
 * state and window exist.
 */
#include "app/run_tacklet.h"

#include <QApplication>
#include <QSessionManager>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/termination_signals.h"
#include "memo/memo_desk.h"

namespace tacklet {

int runTacklet(QApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("tacklet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tacklet"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Declared first and so destroyed last: the lock is held until the window and its state are
    // gone.
    SingleInstance instance;
    if (!instance.acquire()) {
        return 0;
    }

    TerminationSignals terminationSignals;
    TackletState state;
    MainWindow mainWindow(state);
    QObject::connect(&terminationSignals, &TerminationSignals::received, &mainWindow,
                     &MainWindow::quitAfterSignal);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow,
                     &MainWindow::commitSession, Qt::DirectConnection);
    mainWindow.start();
    return app.exec();
}

}  // namespace tacklet
