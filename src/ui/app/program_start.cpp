#include "ui/app/program_start.h"

#include <QApplication>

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
// Nothing waits for the user; a save waits for the disk, which may be slow. The connection
// counts too: a copy that is stopped takes none.
constexpr auto kAnswerWithin = 120s;

// Every file of this run: a start and the copy that runs agree on the memos, whatever their
// environments, when they would use the same data file.
FilePaths filePaths() {
    const std::string program = runningProgramPath();
    return chooseFilePaths(program.substr(0, program.rfind('/') + 1), processPathEnvironment(),
                           ::getuid());
}

// Why no window can be shown, in one line; empty when one can. Qt would abort instead.
std::string displayProblemOf(const CommandLine& line, const StringTable& strings) {
    const std::string qpa = environment("QT_QPA_PLATFORM");
    const DisplayPlatformChoice choice =
        chooseDisplayPlatform(environment("WAYLAND_DISPLAY"), qpa, environment("DISPLAY"));
    DisplayEnvironment display{environment("WAYLAND_DISPLAY"),
                               !line.qtPlatform.empty() ? line.qtPlatform
                               : !qpa.empty()           ? qpa
                                                        : choice.platform,
                               !line.qtDisplay.empty() ? line.qtDisplay : environment("DISPLAY")};
    return displayProblem(display, systemDisplayProbes(), strings);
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
    // Chosen once, here; a folder is made only when a file is written into it.
    const FilePaths paths = filePaths();
    const CommandLine line = parseCommandLine(
        args, codec, strings, [&paths] { return dataFileEncoding(paths.dataDirectory); });
    switch (line.action) {
        case CommandLine::Action::Print:
            return print(line.exitCode, line.out, line.err);
        case CommandLine::Action::Autostart: {
            AutostartOutcome outcome =
                setAutostart(line.autostartOn, paths.autostartEntry, runningProgramPath(), strings);
            return print(outcome.exitCode, outcome.out, outcome.err);
        }
        case CommandLine::Action::Backups: {
            // Read from the files alone: no running program is asked.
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

    SingleInstance instance(strings, chooseLockPlace(paths.dataDirectory, ::getuid(), strings));
    // No copy holds a lock in a folder that is not there yet: a start that will not run, or
    // cannot, ends before that folder is made.
    std::optional<std::string> noDisplay;
    if (instance.folderMissing()) {
        if (!startsProgram(command.kind)) {
            return print(kExitNotRunning, {}, notRunningText(strings));
        }
        noDisplay = displayProblemOf(line, strings);
        if (!noDisplay->empty()) {
            return print(kExitFailure, {}, *noDisplay);
        }
    }
    LockOutcome lock = instance.acquire();
    if (lock == LockOutcome::HeldElsewhere && command.kind == CommandKind::None) {
        // A start that only hands a command on holds the lock for a moment too: the copy that
        // holds it runs once it listens, and when the lock comes free instead, this one runs.
        const auto deadline = std::chrono::steady_clock::now() + kListensWithin;
        const auto left = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        };
        while (lock == LockOutcome::HeldElsewhere && left().count() > 0 &&
               !programListens(instance.socketPath(), ::getuid(), left())) {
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

    if (!noDisplay) {
        noDisplay = displayProblemOf(line, strings);
    }
    if (!noDisplay->empty()) {
        instance.release();
        return print(kExitFailure, {}, *noDisplay);
    }
    applyDisplayPlatform(strings);
    // From here on a signal ends the program as the user would: one that comes while Qt
    // starts waits for the event loop.
    TerminationSignals terminationSignals;
    QApplication app(argc, argv);
    return runTacklet(app, terminationSignals, instance, lock, command, paths);
}

}  // namespace tacklet
