#include "ui/app/program_start.h"

#include <QApplication>

#include <pwd.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/app/autostart.h"
#include "core/app/command_client.h"
#include "core/app/command_line.h"
#include "core/app/command_line_text.h"
#include "core/app/display_platform.h"
#include "core/app/environment.h"
#include "core/app/file_paths.h"
#include "core/app/lock_directory.h"
#include "core/app/startup_notification.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/string_table.h"
#include "core/store/data_store.h"
#include "ui/app/display_probes.h"
#include "ui/app/run_tacklet.h"
#include "ui/app/single_instance.h"
#include "ui/app/termination_signals.h"
#include "ui/platform/startup_notice.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

using namespace std::chrono_literals;

// A copy that holds the lock but does not listen yet is starting: it listens before it loads.
constexpr auto kListensWithin = 30s;
// Nothing waits for the user; a save waits for the disk, which may be slow.
constexpr auto kAnswerWithin = 120s;

// The home directory, from the password database where HOME is not set.
std::string homeDirectory() {
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
            home = entry->pw_dir;
        }
    }
    return home;
}

// Where this start's memos live: a start and the copy that runs agree on it, whatever their
// environments, when they would use the same data file.
std::string dataDirectory() {
    const std::string program = runningProgramPath();
    return chooseDataDirectory(
        program.substr(0, program.rfind('/') + 1),
        baseDirectory(environment("XDG_DATA_HOME"), homeDirectory(), ".local/share"), ::getuid());
}

int print(int exitCode, const std::string& out, const std::string& err) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return exitCode;
}

// Hands the command to the copy that holds the lock. Nothing when that copy ended meanwhile.
std::optional<int> handOver(SingleInstance& instance, const ProgramCommand& command,
                            LockOutcome& lock, const StringTable& strings) {
    const std::string socket = instance.socketPath();
    const auto deadline = std::chrono::steady_clock::now() + kListensWithin;
    while (lock == LockOutcome::HeldElsewhere) {
        SendOutcome sent = sendCommand(
            socket, encodeCommand(command), ::getuid(),
            std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWithin), strings);
        switch (sent.status) {
            case SendOutcome::Status::Answered:
                return print(sent.answer.reply == CommandReply::Done ? kExitOk : kExitFailure,
                             replyOutput(strings, command.kind, sent.answer),
                             replyText(strings, command.kind, sent.answer));
            case SendOutcome::Status::NotOurs:
            case SendOutcome::Status::NoAnswer:
                return print(kExitFailure, {}, noAnswerText(strings, sent.problem));
            case SendOutcome::Status::NoProgram:
                break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return print(kExitFailure, {},
                         noAnswerText(strings, strings.format(IDS_NO_COMMANDS_AT, {socket})));
        }
        std::this_thread::sleep_for(50ms);
        lock = instance.acquire();
    }
    return std::nullopt;
}

}  // namespace

int startTacklet(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Everything said before the application object exists is said in the language of the
    // interface too.
    const LanguageStrings strings;
    MemoTextCodec codec;
    const CommandLine line = parseCommandLine(args, codec, strings);
    switch (line.action) {
        case CommandLine::Action::Print:
            return print(line.exitCode, line.out, line.err);
        case CommandLine::Action::Autostart: {
            const std::string configHome =
                baseDirectory(environment("XDG_CONFIG_HOME"), environment("HOME"), ".config");
            AutostartOutcome outcome =
                setAutostart(line.autostartOn, configHome, runningProgramPath(), strings);
            return print(outcome.exitCode, outcome.out, outcome.err);
        }
        case CommandLine::Action::Backups: {
            // Read from the files alone: no running program is asked.
            const std::string program = runningProgramPath();
            const std::string home = homeDirectory();
            const FilePaths paths =
                chooseFilePaths(program.substr(0, program.rfind('/') + 1),
                                baseDirectory(environment("XDG_DATA_HOME"), home, ".local/share"),
                                baseDirectory(environment("XDG_CONFIG_HOME"), home, ".config"),
                                baseDirectory(environment("XDG_STATE_HOME"), home, ".local/state"));
            const std::string daily = paths.stateDir + kDailyCopiesFolder;
            return print(kExitOk,
                         backupsText(strings, daily, listDailyCopies(daily),
                                     paths.dataDirectory + kDataFileName),
                         {});
        }
        case CommandLine::Action::Run:
            break;
    }
    ProgramCommand command = line.command;
    // The desktop's launch, when a launcher started this one with startup notification.
    const std::string launcherId = environment("DESKTOP_STARTUP_ID");
    const std::string xDisplay = !line.qtDisplay.empty() ? line.qtDisplay : environment("DISPLAY");

    const std::string memos = dataDirectory();
    SingleInstance instance(strings, chooseLockPlace(memos, ::getuid(), strings));
    LockOutcome lock = instance.acquire();
    if (lock == LockOutcome::HeldElsewhere && command.kind == CommandKind::None) {
        // A start that only hands a command on holds the lock for a moment too: the copy that
        // holds it runs once it listens, and when the lock comes free instead, this one runs.
        const auto deadline = std::chrono::steady_clock::now() + kListensWithin;
        while (lock == LockOutcome::HeldElsewhere &&
               !programListens(instance.socketPath(), ::getuid()) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            lock = instance.acquire();
        }
    }
    if (lock == LockOutcome::HeldElsewhere) {
        if (command.kind == CommandKind::None) {
            // Tacklet runs already: a second start shows nothing, and ends the launch the
            // desktop may be showing for it.
            endLaunch(launcherId, xDisplay);
            return kExitOk;
        }
        // A new memo's dialog may take the keyboard from whatever the user was typing in, as
        // a launch the desktop knows of: the launcher's, or one of its own.
        command.startupId = command.kind == CommandKind::New ? beginLaunch(launcherId, xDisplay)
                            : isStartupId(launcherId)        ? launcherId
                                                             : std::string();
        std::optional<int> status = handOver(instance, command, lock, strings);
        if (status) {
            if (*status != kExitOk) {
                endLaunch(command.startupId, xDisplay);
            }
            return *status;
        }
        // The running copy ended meanwhile and this one takes its place: Qt ends the launch
        // with the first window it shows.
        if (!command.startupId.empty()) {
            ::setenv("DESKTOP_STARTUP_ID", command.startupId.c_str(), 1);
        }
    }
    if (!startsProgram(command.kind)) {
        instance.release();
        if (lock == LockOutcome::Failed) {
            return print(kExitFailure, {},
                         terminalLine(lockFailedText(strings, instance.problem().toStdString())));
        }
        return print(kExitNotRunning, {}, notRunningText(strings));
    }

    // Qt aborts when it cannot open the display: say so in one line instead.
    const std::string qpa = environment("QT_QPA_PLATFORM");
    const DisplayPlatformChoice choice =
        chooseDisplayPlatform(environment("WAYLAND_DISPLAY"), qpa, environment("DISPLAY"));
    DisplayEnvironment display{environment("WAYLAND_DISPLAY"),
                               !line.qtPlatform.empty() ? line.qtPlatform
                               : !qpa.empty()           ? qpa
                                                        : choice.platform,
                               !line.qtDisplay.empty() ? line.qtDisplay : environment("DISPLAY")};
    if (std::string problem = displayProblem(display, systemDisplayProbes(), strings);
        !problem.empty()) {
        instance.release();
        return print(kExitFailure, {}, problem);
    }
    applyDisplayPlatform(strings);
    TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    return runTacklet(app, instance, lock, command, QString::fromLocal8Bit(memos.c_str()));
}

}  // namespace tacklet
