// Startup notification: how a program that starts another (a launcher, a second start from a
// shell or a hotkey) tells the desktop that a window is coming, so that the window may take the
// keyboard, and how the program that shows it says the launch is over. The messages are text,
// "new: ID=... NAME=..." and "remove: ID=...", sent to the root window in pieces of 20 bytes;
// an ID that holds "_TIME" and a number gives the X server's time of the user's action.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tacklet {

// The longest startup ID the program takes from outside (an environment, a later start).
inline constexpr std::size_t kStartupIdMaxBytes = 255;

// An ID the program may pass on: not empty, at most kStartupIdMaxBytes, printable ASCII.
bool isStartupId(std::string_view id);

// A new ID for a launch that the user's action at X server time `timestamp` asked for.
std::string makeStartupId(std::string_view program, long pid, std::string_view host,
                          std::uint32_t timestamp);

// "TYPE: KEY=VALUE ..." with each value quoted where it must be.
std::string startupMessage(std::string_view type,
                           const std::vector<std::pair<std::string, std::string>>& fields);

// The message in the pieces it is sent in, the last holding its terminating zero.
std::vector<std::array<char, 20>> startupMessagePieces(std::string_view message);

}  // namespace tacklet
