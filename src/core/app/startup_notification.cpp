/*
 * Makes and checks launch IDs, and turns a message into quoted text and then into the 20-byte
 * pieces it is sent in. Each function works on its arguments alone.
 */
#include "core/app/startup_notification.h"

#include <algorithm>

namespace tacklet {

bool isStartupId(std::string_view id) {
    return !id.empty() && id.size() <= kStartupIdMaxBytes &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string makeStartupId(std::string_view program, long pid, std::string_view host,
                          std::uint32_t timestamp) {
    std::string id;
    id.append(program).append("-").append(std::to_string(pid)).append("-");
    // Built first so that its length can be reserved while the host is added: program "a", pid 7,
    // host "pc" and time 5 give "a-7-pc-0_TIME5".
    const std::string time = "-0_TIME" + std::to_string(timestamp);
    // A host name is the user's; only what an ID may hold of it is kept, and never at the
    // cost of the time.
    for (char c : host) {
        // A character is added only while the total is below the limit, so the host can at most
        // bring it to 255.
        if (id.size() + time.size() >= kStartupIdMaxBytes) {
            break;
        }
        if (c > ' ' && c < 0x7F && c != '"' && c != '\\') {
            id += c;
        }
    }
    return id + time;
}

std::string startupMessage(std::string_view type,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string message(type);
    message += ':';
    for (const auto& [key, value] : fields) {
        message.append(" ").append(key).append("=");
        // An empty value is quoted too, giving KEY="".
        const bool plain = !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
            return c == ' ' || c == '"' || c == '\\';
        });
        if (plain) {
            message += value;
            continue;
        }
        message += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') {
                message += '\\';
            }
            message += c;
        }
        message += '"';
    }
    return message;
}

std::vector<std::array<char, 20>> startupMessagePieces(std::string_view message) {
    std::vector<std::array<char, 20>> pieces;
    // The terminating zero belongs to the message.
    const std::size_t length = message.size() + 1;
    // 19 characters and their zero fill one piece; 20 need a second piece of zeros alone.
    for (std::size_t at = 0; at < length; at += 20) {
        std::array<char, 20> piece{};
        for (std::size_t i = 0; i < 20 && at + i < message.size(); ++i) {
            piece[i] = message[at + i];
        }
        pieces.push_back(piece);
    }
    return pieces;
}

}  // namespace tacklet
