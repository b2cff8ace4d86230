#include "ui/app/run_tacklet.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>

#include "core/app/exit_guard.h"
#include "core/res/string_table.h"
#include "core/store/tacklet_state.h"
#include "ui/app/main_window.h"
#include "ui/app/single_instance.h"
#include "ui/app/termination_signals.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"

namespace tacklet {

int runTacklet(QApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("tacklet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tacklet"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    useLocaleLanguage();

    SingleInstance instance;
    switch (instance.acquire()) {
        case LockOutcome::Acquired:
            break;
        case LockOutcome::HeldElsewhere:
            // Tacklet runs already: a second start shows nothing.
            return 0;
        case LockOutcome::Failed: {
            std::fprintf(stderr, "tacklet: cannot make the single-instance lock: %s\n",
                         instance.problem().toLocal8Bit().constData());
            showMessage(nullptr, QStringLiteral("Tacklet"),
                        interfaceString(IDS_LOCK_FAILED).arg(instance.problem()),
                        QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, "LockFailedBox");
            return 1;
        }
    }

    TerminationSignals terminationSignals;
    TackletState state;
    MainWindow mainWindow(state);
    // A lost display ends the program from inside Qt: the memos are in memory, and no window
    // is needed to write them.
    Session& session = mainWindow.session();
    ExitGuard displayLoss([&] {
        session.saveBeforeExit();
        instance.release();
    });
    QObject::connect(&terminationSignals, &TerminationSignals::received, &session,
                     &Session::quitAfterSignal);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &session, &Session::commitSession,
                     Qt::DirectConnection);
    mainWindow.start();
    return app.exec();
}

}  // namespace tacklet
