/*
 * Turns a program path into a desktop entry and writes or removes that entry, reporting the result
 * as an exit code with text for one of two streams. setAutostart drives the work: switching off
 * unlinks the file, while switching on builds the whole entry in memory first, so a path that
 * cannot be expressed fails before the disk is touched. The path passes through
 * desktopExecArgument, which refuses it or escapes it in two layers. No state is kept between
 * calls.
 */
#include "core/app/autostart.h"

#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/app/command_line_text.h"
#include "core/platform/code_page.h"
#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {

namespace {

constexpr std::string_view kEntryName = "tacklet.desktop";

// The decoder yields U+FFFD both for broken input and for a correctly encoded U+FFFD, so the three
// source bytes are compared to tell the two apart.
bool isUtf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        if (nextUtf8(s, pos) == 0xFFFD && s.substr(start, 3) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string autostartEntryPath(const std::string& configHome) {
    return withSlash(configHome) + "autostart/" + std::string(kEntryName);
}

// Two layers of escaping, in the reverse of the order a reader undoes them. For /opt/a$b the first
// gives "/opt/a\$b" with its quotes, the second doubles the backslash: "/opt/a\\$b". A backslash
// in the path thus ends up as four. A percent sign alone needs no quotes and is just doubled.
std::optional<std::string> desktopExecArgument(std::string_view program) {
    if (program.empty() || !isUtf8(program)) {
        return std::nullopt;
    }
    // Characters that make an argument need quotes.
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = false;
    std::string inQuotes;
    for (char c : program) {
        // The cast matters where char is signed: bytes of multibyte UTF-8 characters would be
        // negative and be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
        if (reserved.find(c) != std::string_view::npos) {
            quote = true;
        }
        // Inside quotes these four take a backslash.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            inQuotes += '\\';
        }
        inQuotes += c;
    }
    std::string argument = quote ? "\"" + inQuotes + "\"" : std::string(program);
    // Then the rules of every string value: a backslash is written twice; and a percent sign
    // would begin a field code.
    std::string value;
    for (char c : argument) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '%') {
            value += "%%";
        } else {
            value += c;
        }
    }
    return value;
}

std::optional<std::string> autostartEntry(std::string_view program) {
    std::optional<std::string> exec = desktopExecArgument(program);
    if (!exec) {
        return std::nullopt;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tacklet\n"
           "GenericName=Sticky memos\n"
           "GenericName[ja]=付箋メモ\n"
           "Comment=Keep short memos on the desktop\n"
           "Comment[ja]=デスクトップに短いメモを貼っておきます\n"
           "Icon=tacklet\n"
           "Exec=" +
           *exec +
           "\n"
           "Terminal=false\n"
           "StartupNotify=false\n";
}

AutostartOutcome setAutostart(bool on, const std::string& path, const std::string& program,
                              const StringTable& strings) {
    if (!on) {
        if (::unlink(path.c_str()) == 0) {
            return {kExitOk, autostartRemovedText(strings, path), {}};
        }
        // An entry that is already absent is the wanted state, so switching off twice succeeds
        // both times.
        if (errno == ENOENT) {
            return {kExitOk, autostartAlreadyOffText(strings, path), {}};
        }
        return {kExitFailure, {}, autostartFailedText(strings, path, errorText(errno, strings))};
    }
    std::optional<std::string> entry = autostartEntry(program);
    if (!entry) {
        return {kExitFailure,
                {},
                autostartFailedText(strings, path,
                                    strings.format(IDS_AUTOSTART_PATH_UNFIT, {program}))};
    }
    // The directory keeps its trailing slash, and what follows is the file name. Without any slash
    // rfind gives npos, npos + 1 wraps to 0, and the directory is empty.
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    makeDirectories(directory);
    FileResult written = writeFileSafely({directory, path.substr(directory.size()), {}}, *entry);
    if (!written.ok) {
        return {kExitFailure,
                {},
                autostartFailedText(strings, path, errorText(written.error, strings))};
    }
    return {kExitOk, autostartWrittenText(strings, path), {}};
}

std::string runningProgramPath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return "tacklet";
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace tacklet
