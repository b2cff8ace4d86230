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
#include "core/app/file_paths.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/string_table.h"
#include "ui/app/display_probes.h"
#include "ui/app/run_tacklet.h"
#include "ui/app/single_instance.h"
#include "ui/app/termination_signals.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

using namespace std::chrono_literals;

// A copy that holds the lock but does not listen yet is starting: it listens before it loads.
constexpr auto kListensWithin = 30s;
// A command may wait for a message box of the running copy, which waits for the user.
constexpr auto kAnswerWithin = 120s;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int print(int exitCode, const std::string& out, const std::string& err) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return exitCode;
}

// Hands the command to the copy that holds the lock. Nothing when that copy ended meanwhile.
std::optional<int> handOver(SingleInstance& instance, const ProgramCommand& command,
                            LockOutcome& lock, const StringTable& strings) {
    const std::string socket = commandSocketPath(instance.directory().toStdString());
    const auto deadline = std::chrono::steady_clock::now() + kListensWithin;
    while (lock == LockOutcome::HeldElsewhere) {
        SendOutcome sent = sendCommand(
            socket, encodeCommand(command), ::getuid(),
            std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWithin), strings);
        switch (sent.status) {
            case SendOutcome::Status::Answered:
                return print(sent.reply == CommandReply::Done ? kExitOk : kExitFailure, {},
                             replyText(strings, command.kind, sent.reply));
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
        case CommandLine::Action::Run:
            break;
    }
    const ProgramCommand& command = line.command;

    // The lock file names the program, so that a lock left by a crash is known for one.
    QCoreApplication::setApplicationName(QStringLiteral("tacklet"));
    SingleInstance instance(strings);
    LockOutcome lock = instance.acquire();
    if (lock == LockOutcome::HeldElsewhere) {
        if (command.kind == CommandKind::None) {
            return kExitOk;  // Tacklet runs already: a second start shows nothing
        }
        if (std::optional<int> status = handOver(instance, command, lock, strings)) {
            return *status;
        }
    }
    if (!startsProgram(command.kind)) {
        instance.release();
        if (lock == LockOutcome::Failed) {
            return print(kExitFailure, {},
                         terminalLine(strings.format(IDS_LOCK_FAILED_LINE,
                                                     {instance.problem().toStdString()})));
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
    return runTacklet(app, instance, lock, command);
}

}  // namespace tacklet
