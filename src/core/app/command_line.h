// The program's command line, read before anything else is made: --help, --version, a wrong
// command line, --autostart and --backups need no display and no running program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app/command_message.h"
#include "core/platform/memo_text_codec.h"

namespace tacklet {

class StringTable;

struct CommandLine {
    enum class Action {
        Run,        // start, or hand `command` to the running program
        Print,      // print `out` and `err`, exit with `exitCode`
        Autostart,  // turn starting at login on or off
        Backups,    // list the daily copies of the data file
    };
    Action action = Action::Run;
    ProgramCommand command;
    bool autostartOn = false;
    int exitCode = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
    // Options of Qt's own, which the application object takes: -platform, -display, -session.
    std::string qtPlatform;
    std::string qtDisplay;
};

// `args` without the program's name. Options are read in order; the first that ends the run
// (--help, --version, a mistake) decides. What is printed is in the language of `strings`.
// The text of --new is counted as the edit box of the data file counts it, in the encoding
// `memoEncoding` gives: asked only for a text, so that --help and a mistake touch no file.
CommandLine parseCommandLine(const std::vector<std::string>& args, MemoTextCodec& codec,
                             const StringTable& strings,
                             const std::function<TextEncoding()>& memoEncoding);
CommandLine parseCommandLine(const std::vector<std::string>& args, MemoTextCodec& codec,
                             const StringTable& strings, TextEncoding memoEncoding);

}  // namespace tacklet
