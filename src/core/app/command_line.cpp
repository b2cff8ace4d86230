/*
 * Parses the arguments in one pass from left to right into a CommandLine, which either carries an
 * action or holds text to print with an exit code. Help, version and every mistake return at once
 * through printing, so the first one met decides and later arguments go unread. Commands,
 * autostart and backups exclude one another through three flags. The memo text is set aside as
 * given during the pass and converted after it, once the whole line has proved acceptable.
 */
#include "core/app/command_line.h"

#include <optional>
#include <string_view>

#include "core/app/command_line_text.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

struct CommandOption {
    std::string_view name;
    CommandKind kind;
};

constexpr CommandOption kCommandOptions[] = {
    {"--new", CommandKind::New},          {"--show-all", CommandKind::ShowAll},
    {"--hide-all", CommandKind::HideAll}, {"--toggle", CommandKind::Toggle},
    {"--save", CommandKind::Save},        {"--quit", CommandKind::Quit},
    {"--restore", CommandKind::Restore},
};

// Qt's options that take a value, with one dash or two.
constexpr std::string_view kQtOptions[] = {"platform", "display", "session"};

CommandLine printing(int exitCode, std::string out, std::string err) {
    CommandLine line;
    line.action = CommandLine::Action::Print;
    line.exitCode = exitCode;
    line.out = std::move(out);
    line.err = std::move(err);
    return line;
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append("'").append(text).append("'");
    return out;
}

}  // namespace

// Wraps a fixed encoding in a function, so that both overloads share one parser.
CommandLine parseCommandLine(const std::vector<std::string>& args, MemoTextCodec& codec,
                             const StringTable& strings, TextEncoding memoEncoding) {
    return parseCommandLine(args, codec, strings, [memoEncoding] { return memoEncoding; });
}

// memoEncoding is called at most once, and just when there is text to convert; a caller can put
// costly work in it without slowing other commands.
CommandLine parseCommandLine(const std::vector<std::string>& args, MemoTextCodec& codec,
                             const StringTable& strings,
                             const std::function<TextEncoding()>& memoEncoding) {
    // The empty default for the second parameter serves messages that name no argument.
    auto mistake = [&](StringId problem, std::string_view what = {}) {
        return printing(kExitUsage, {}, usageError(strings, strings.format(problem, {what})));
    };
    CommandLine line;
    bool haveCommand = false;
    bool haveAutostart = false;
    bool haveBackups = false;
    std::optional<std::string> text;  // for --new, as given (UTF-8)
    bool optionsEnd = false;
    auto oneCommandOnly = [&]() { return haveCommand || haveAutostart || haveBackups; };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone dash count as operands, as does everything after "--", so
        // --new -- -x makes "-x" the text.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            // An operand: only --new takes one, its text.
            if (line.command.kind == CommandKind::New && !text) {
                text = arg;
                continue;
            }
            return mistake(IDS_UNEXPECTED_ARGUMENT, quoted(arg));
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // Without an equals sign find gives npos, and the name is the whole argument. The value
        // starts after the first sign, so --new=a=b has the text a=b.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        // Just names with two dashes are split into name and value. An empty value, as in --new=,
        // is still a value and differs from none.
        if (equals != std::string::npos && name.rfind("--", 0) == 0) {
            value = arg.substr(equals + 1);
        }
        auto noValue = [&]() -> std::optional<CommandLine> {
            if (value) {
                return mistake(IDS_TAKES_NO_VALUE, quoted(name));
            }
            return std::nullopt;
        };

        if (name == "--help" || arg == "-h") {
            if (auto wrong = noValue()) {
                return *wrong;
            }
            return printing(kExitOk, helpText(strings), {});
        }
        if (name == "--version" || arg == "-V") {
            if (auto wrong = noValue()) {
                return *wrong;
            }
            return printing(kExitOk, versionText(), {});
        }
        bool known = false;
        for (const CommandOption& option : kCommandOptions) {
            if (name != option.name) {
                continue;
            }
            known = true;
            // Repeating the same command is refused too, since the flag is set by the first.
            if (oneCommandOnly()) {
                return mistake(IDS_ONE_COMMAND_AT_A_TIME, quoted(name));
            }
            if (option.kind != CommandKind::New) {
                if (auto wrong = noValue()) {
                    return *wrong;
                }
            } else if (value) {
                text = *value;
            }
            haveCommand = true;
            line.command.kind = option.kind;
        }
        if (known) {
            continue;
        }
        if (name == "--autostart") {
            if (oneCommandOnly()) {
                return mistake(IDS_ONE_COMMAND_AT_A_TIME, quoted(name));
            }
            if (!value) {
                // Both --autostart=on and --autostart on are accepted. Advancing the index
                // consumes the second form's value, which would otherwise be read as an operand.
                if (i + 1 >= args.size()) {
                    return mistake(IDS_AUTOSTART_NEEDS_A_VALUE);
                }
                value = args[++i];
            }
            if (*value != "on" && *value != "off") {
                return mistake(IDS_AUTOSTART_WRONG_VALUE, quoted(*value));
            }
            haveAutostart = true;
            line.autostartOn = *value == "on";
            continue;
        }
        if (name == "--backups") {
            if (oneCommandOnly()) {
                return mistake(IDS_ONE_COMMAND_AT_A_TIME, quoted(name));
            }
            if (auto wrong = noValue()) {
                return *wrong;
            }
            haveBackups = true;
            continue;
        }
        // One or two leading dashes are dropped; arg[1] exists because shorter arguments were
        // handled as operands. The whole remainder is compared, so the value must be the next
        // argument: --platform=x does not match here.
        const std::string_view bare = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
        bool qt = false;
        for (std::string_view option : kQtOptions) {
            if (bare != option) {
                continue;
            }
            qt = true;
            if (i + 1 >= args.size()) {
                return mistake(IDS_NEEDS_A_VALUE, quoted(arg));
            }
            // The value is taken as it stands, even with a leading dash. That of session is
            // consumed but not kept in the result.
            const std::string& given = args[++i];
            if (option == "platform") {
                line.qtPlatform = given;
            } else if (option == "display") {
                line.qtDisplay = given;
            }
        }
        if (!qt) {
            return mistake(IDS_UNKNOWN_OPTION, quoted(arg));
        }
    }

    if (haveAutostart) {
        line.action = CommandLine::Action::Autostart;
        return line;
    }
    if (haveBackups) {
        line.action = CommandLine::Action::Backups;
        return line;
    }
    // Empty text is skipped, so --new "" gives the same result as --new alone.
    if (text && !text->empty()) {
        MemoTextConversion converted = memoTextFromUtf8(*text, codec, memoEncoding());
        // Text that cannot be converted ends in a message and the usage exit code, and the command
        // is not returned.
        if (converted.problem != MemoTextProblem::None) {
            return printing(kExitUsage, {}, memoTextError(strings, converted));
        }
        line.command.text = std::move(converted.text);
    }
    return line;
}

}  // namespace tacklet
