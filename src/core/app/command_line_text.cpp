#include "core/app/command_line_text.h"

#include <cstdio>

#include "core/res/error_text.h"

namespace tacklet {

namespace {

std::string line(std::string_view text) {
    return "tacklet: " + std::string(text) + "\n";
}

std::string characterName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string helpText() {
    return "Usage: tacklet [OPTION]\n"
           "Sticky memos for the desktop. Tacklet runs once per user: started while it runs,\n"
           "it hands its option to the running program and ends.\n"
           "\n"
           "Options:\n"
           "      --new [TEXT]        make a new memo and open it for editing, with TEXT in it\n"
           "      --show-all          show every memo and bring them all to the front\n"
           "      --hide-all          hide every memo\n"
           "      --toggle            hide every memo when any is shown, else show them all\n"
           "                          (the command for a desktop hotkey)\n"
           "      --save              save the memos and the settings now\n"
           "      --quit              save, then end Tacklet\n"
           "      --autostart on|off  start Tacklet at login, or no longer\n"
           "  -h, --help              show this help, then exit\n"
           "  -V, --version           show the version, then exit\n"
           "\n"
           "--new and --show-all start Tacklet when it is not running; the other commands\n"
           "then say so and exit with status 3. While a dialog of Tacklet is open, commands\n"
           "are refused and nothing changes. Hidden memos are saved as usual and come back\n"
           "shown at the next start.\n"
           "TEXT may hold line breaks and takes at most 256 bytes in code page 932 (a\n"
           "Japanese character takes 2); a character that the code page lacks is refused.\n"
           "Give a TEXT that begins with '-' as --new=TEXT.\n"
           "\n"
           "Exit status: 0 done, 1 failed, 2 wrong command line, 3 Tacklet is not running.\n";
}

std::string versionText() {
    return "tacklet " TACKLET_VERSION "\n";
}

std::string usageError(std::string_view problem) {
    return line(std::string(problem) +
                "; usage: tacklet [--new [TEXT] | --show-all | --hide-all | --toggle | --save | "
                "--quit | --autostart on|off | --help | --version]");
}

std::string memoTextError(const MemoTextConversion& conversion) {
    switch (conversion.problem) {
        case MemoTextProblem::None:
            return {};
        case MemoTextProblem::NotUtf8:
            return line("--new: the text is not UTF-8");
        case MemoTextProblem::NotInCodePage:
            return line("--new: the text holds " + characterName(conversion.character) +
                        ", which a memo cannot hold (code page 932 lacks it)");
        case MemoTextProblem::ControlCharacter:
            return line("--new: the text holds the control character " +
                        characterName(conversion.character) +
                        "; a memo takes line breaks and tabs only");
        case MemoTextProblem::TooLong:
            return line("--new: the text takes " + std::to_string(conversion.bytes) +
                        " bytes in code page 932; a memo holds at most " +
                        std::to_string(kMemoTextMaxBytes));
    }
    return {};
}

std::string notRunningText() {
    return line("Tacklet is not running");
}

std::string replyText(CommandKind kind, const CommandAnswer& answer) {
    switch (answer.reply) {
        case CommandReply::Done:
            return {};
        case CommandReply::Busy:
            return line("Tacklet has a dialog open, so nothing was done: close it and try again");
        case CommandReply::Failed:
            if (!answer.path.empty()) {
                return line("could not save " + answer.path + ": " + errorText(answer.error) +
                            (kind == CommandKind::Quit ? "; Tacklet keeps running" : ""));
            }
            return line(kind == CommandKind::Quit
                            ? "the memos could not be saved, so Tacklet keeps running; it says why"
                            : "the memos could not be saved; Tacklet says why");
        case CommandReply::Refused:
            return line("the running Tacklet refused the command");
    }
    return {};
}

std::string noAnswerText(std::string_view problem) {
    return line("the running Tacklet does not answer: " + std::string(problem));
}

std::string noDisplayText() {
    return line("no display to show memos on: DISPLAY is not set");
}

std::string cannotConnectText(std::string_view display) {
    return line("cannot connect to the X display " + std::string(display));
}

std::string noWaylandPluginText() {
    return line(
        "no XWayland (DISPLAY is not set), and this Qt cannot run on Wayland itself (no "
        "Wayland platform plugin): no display to show memos on");
}

std::string cannotConnectWaylandText(std::string_view display) {
    return line("no XWayland (DISPLAY is not set), and cannot connect to the Wayland display " +
                std::string(display));
}

std::string autostartWrittenText(std::string_view path) {
    return line("Tacklet starts at login from now on: wrote " + std::string(path));
}

std::string autostartRemovedText(std::string_view path) {
    return line("Tacklet no longer starts at login: removed " + std::string(path));
}

std::string autostartAlreadyOffText(std::string_view path) {
    return line("Tacklet does not start at login: there is no " + std::string(path));
}

std::string autostartFailedText(std::string_view path, std::string_view reason) {
    return line("cannot change " + std::string(path) + ": " + std::string(reason));
}

}  // namespace tacklet
