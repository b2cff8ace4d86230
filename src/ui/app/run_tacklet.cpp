#include "ui/app/run_tacklet.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include "core/app/command_client.h"
#include "core/app/command_line_text.h"
#include "core/app/exit_guard.h"
#include "core/app/file_paths.h"
#include "core/res/string_table.h"
#include "core/store/settings.h"
#include "ui/app/command_server.h"
#include "ui/app/data_file_follower.h"
#include "ui/app/main_window.h"
#include "ui/app/program_commands.h"
#include "ui/app/single_instance.h"
#include "ui/app/termination_signals.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"
#include "ui/platform/window_system.h"

namespace tacklet {

int runTacklet(QApplication& app, TerminationSignals& terminationSignals, SingleInstance& instance,
               LockOutcome lock, const ProgramCommand& command, const FilePaths& paths) {
    QCoreApplication::setApplicationName(QStringLiteral("tacklet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tacklet"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    useLocaleLanguage();

    terminationSignals.listen();
    if (lock == LockOutcome::Failed) {
        tellTerminal(lockFailedText(InterfaceStrings(), instance.problem().toStdString()));
        // A signal ends the program while the box is open, as at any other time.
        QObject::connect(&terminationSignals, &TerminationSignals::received, &app,
                         [] { QCoreApplication::exit(1); });
        openMessage(nullptr, QStringLiteral("Tacklet"),
                    interfaceString(IDS_LOCK_FAILED).arg(instance.problem()), QMessageBox::Critical,
                    QMessageBox::Ok, QMessageBox::Ok, "LockFailedBox",
                    [](QMessageBox::StandardButton) { QCoreApplication::exit(1); });
        return app.exec();
    }

    // Asked once which window system this is; everything that depends on it is lent this.
    WindowSystem windowSystem;
    Settings settings;
    MainWindowOptions options;
    options.paths = paths;
    MainWindow mainWindow(windowSystem, settings, options);
    // A lost display ends the program from inside Qt: the memos are in memory, and no window
    // is needed to write them.
    Session& session = mainWindow.session();
    ExitGuard displayLoss([&] {
        session.saveBeforeExit();
        instance.release();
    });
    QObject::connect(&terminationSignals, &TerminationSignals::received, &session,
                     &Session::quitAfterSignal);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &session,
                     qOverload<QSessionManager&>(&Session::commitSession), Qt::DirectConnection);

    // Commands from later starts; they wait until the memos are on the desk.
    ProgramCommands commands(mainWindow);
    CommandServer server([&commands](const ProgramCommand& c, CommandServer::Answer answer) {
        commands.run(c, answer);
    });
    const QString socketPath = QString::fromLocal8Bit(instance.socketPath().c_str());
    if (!server.listen(socketPath)) {
        tellTerminal(interfaceString(IDS_NO_COMMAND_SOCKET).arg(server.problem()).toStdString());
    }
    DataFileFollower follower(mainWindow);
    QObject::connect(&session, &Session::memosLoaded, &server, [&] {
        follower.start();
        server.setReady();
        if (command.kind != CommandKind::None) {
            // The command this start was given, as if a later start had sent it.
            QTimer::singleShot(0, &server, [&] { commands.run(command, [](const auto&) {}); });
        }
    });
    mainWindow.start();
    return app.exec();
}

}  // namespace tacklet
