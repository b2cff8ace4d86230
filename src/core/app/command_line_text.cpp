/*
 * Builds the strings the program prints on a terminal, from plain values such as a conversion
 * result or the answer of a running program. Most functions fill a template of the string table
 * and pass it through terminalLine, which adds the name in front and the line break. The help,
 * version and backups texts go without that name, and lockFailedText returns a bare sentence that
 * still needs terminalLine or tellTerminal. Only tellTerminal writes; the others return text and
 * leave the choice of stream to the caller.
 */
#include "core/app/command_line_text.h"

#include <cstdio>

#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

// Pads to at least four hex digits: 7 becomes "U+0007", 0x1F600 becomes "U+1F600". The longest
// result, eight digits, takes 11 bytes with its terminator, so the buffer holds any value.
std::string characterName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string terminalLine(std::string_view text) {
    return "tacklet: " + std::string(text) + "\n";
}

void tellTerminal(std::string_view text) {
    // The text is not used as a format string, so a '%' in a path or message is printed as it
    // stands.
    std::fputs(terminalLine(text).c_str(), stderr);
}

std::string lockFailedText(const StringTable& strings, std::string_view problem) {
    return strings.format(IDS_LOCK_FAILED_LINE, {problem});
}

std::string helpText(const StringTable& strings) {
    return strings.text(IDS_HELP);
}

std::string versionText() {
    // The macro must expand to a string literal: the three pieces are joined at compile time.
    return "tacklet " TACKLET_VERSION "\n";
}

std::string usageError(const StringTable& strings, std::string_view problem) {
    return terminalLine(strings.format(IDS_USAGE, {problem}));
}

std::string memoTextError(const StringTable& strings, const MemoTextConversion& conversion) {
    switch (conversion.problem) {
        case MemoTextProblem::None:
            return {};
        case MemoTextProblem::NotUtf8:
            return terminalLine(strings.text(IDS_NEW_NOT_UTF8));
        case MemoTextProblem::ControlCharacter:
            return terminalLine(
                strings.format(IDS_NEW_CONTROL_CHARACTER, {characterName(conversion.character)}));
        // The encoding picks the wording only; both wordings get the counted length first and the
        // limit second.
        case MemoTextProblem::TooLong:
            return terminalLine(strings.format(
                conversion.encoding == TextEncoding::Utf8 ? IDS_NEW_TOO_LONG_UNICODE
                                                          : IDS_NEW_TOO_LONG,
                {std::to_string(conversion.length), std::to_string(kMemoTextMaxLength)}));
    }
    return {};
}

std::string notRunningText(const StringTable& strings) {
    return terminalLine(strings.text(IDS_NOT_RUNNING));
}

std::string replyText(const StringTable& strings, CommandKind kind, const CommandAnswer& answer) {
    switch (answer.reply) {
        case CommandReply::Done:
            return {};
        case CommandReply::Busy:
            return terminalLine(strings.text(IDS_REPLY_BUSY));
        case CommandReply::Failed:
            // The error code is reported only together with a path. An answer without one gets the
            // general sentence, even if its error is set. For Quit both sentences differ from
            // those for the other commands.
            if (!answer.path.empty()) {
                return terminalLine(
                    strings.format(kind == CommandKind::Quit ? IDS_REPLY_QUIT_SAVE_FAILED_AT
                                                             : IDS_SAVE_FAILED_LINE,
                                   {answer.path, errorText(answer.error, strings)}));
            }
            return terminalLine(strings.text(kind == CommandKind::Quit ? IDS_REPLY_QUIT_SAVE_FAILED
                                                                       : IDS_REPLY_SAVE_FAILED));
        case CommandReply::Refused:
            return terminalLine(strings.text(IDS_REPLY_REFUSED));
        case CommandReply::NothingToRestore:
            return terminalLine(strings.text(IDS_REPLY_NOTHING_TO_RESTORE));
    }
    // All five replies return above, so only a value outside the enumeration gets here. A new
    // reply needs its own case, or it prints nothing.
    return {};
}

// An answer does not say which command it belongs to, so the caller passes the kind it sent. Text
// in a Done answer to another command is dropped.
std::string replyOutput(const StringTable& strings, CommandKind kind, const CommandAnswer& answer) {
    if (kind != CommandKind::Restore || answer.reply != CommandReply::Done) {
        return {};
    }
    // A memo whose first line is empty is named by a phrase from the string table instead. The
    // line break is added here because decodeAnswer accepts no text that contains one.
    return (answer.text.empty() ? strings.text(IDS_MEMO_WITHOUT_TEXT) : answer.text) + "\n";
}

std::string backupsText(const StringTable& strings, const std::string& directory,
                        const std::vector<DailyCopy>& copies, const std::string& dataFile) {
    // With no copies the text ends here, without the instructions for going back to one.
    if (copies.empty()) {
        return strings.format(IDS_NO_BACKUPS, {directory}) + "\n";
    }
    std::string out = strings.format(IDS_BACKUPS_HEADER, {directory}) + "\n";
    // Copies are listed in the order given; nothing is sorted here. One that could not be read
    // still gets its line, with the reason where the number of memos would be.
    for (const DailyCopy& copy : copies) {
        out +=
            copy.read.ok
                ? strings.format(IDS_BACKUP_LINE, {copy.day, std::to_string(copy.memos), copy.path})
                : strings.format(IDS_BACKUP_UNREADABLE_LINE,
                                 {copy.day, errorText(copy.read.error, strings), copy.path});
        out += "\n";
    }
    return out + strings.format(IDS_BACKUPS_HOW_TO, {dataFile}) + "\n";
}

std::string noAnswerText(const StringTable& strings, std::string_view problem) {
    return terminalLine(strings.format(IDS_NO_ANSWER, {problem}));
}

// No display name goes into this line, whereas the two cannotConnect texts quote the one they are
// given.
std::string noDisplayText(const StringTable& strings) {
    return terminalLine(strings.text(IDS_NO_DISPLAY));
}

std::string cannotConnectText(const StringTable& strings, std::string_view display) {
    return terminalLine(strings.format(IDS_CANNOT_CONNECT_X, {display}));
}

std::string noWaylandPluginText(const StringTable& strings) {
    return terminalLine(strings.text(IDS_NO_WAYLAND_PLUGIN));
}

std::string cannotConnectWaylandText(const StringTable& strings, std::string_view display) {
    return terminalLine(strings.format(IDS_CANNOT_CONNECT_WAYLAND, {display}));
}

std::string autostartWrittenText(const StringTable& strings, std::string_view path) {
    return terminalLine(strings.format(IDS_AUTOSTART_ON, {path}));
}

std::string autostartRemovedText(const StringTable& strings, std::string_view path) {
    return terminalLine(strings.format(IDS_AUTOSTART_OFF, {path}));
}

std::string autostartAlreadyOffText(const StringTable& strings, std::string_view path) {
    return terminalLine(strings.format(IDS_AUTOSTART_ALREADY_OFF, {path}));
}

std::string autostartFailedText(const StringTable& strings, std::string_view path,
                                std::string_view reason) {
    return terminalLine(strings.format(IDS_AUTOSTART_FAILED, {path, reason}));
}

}  // namespace tacklet
