// The second start's side of the command socket: hands one command to the running program and
// waits for its answer. Plain sockets, so that a command needs no display: `tacklet --quit`
// works from a text console too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "core/app/command_message.h"

namespace tacklet {

class StringTable;

struct SendOutcome {
    enum class Status {
        Answered,   // `answer` holds the answer
        NoProgram,  // nobody listens there (yet, or any more)
        NotOurs,    // the socket is another user's: nothing was sent
        NoAnswer,   // sent, but no answer came; `problem` says why
    };
    Status status = Status::NoProgram;
    CommandAnswer answer;
    std::string problem;  // in the language of `strings`
};

// Connects, checks that the other end runs as `uid`, sends `message`, and waits for the answer:
// all of it within `within`, the connection too, which a program that takes none (stopped,
// or its backlog full) would keep waiting.
SendOutcome sendCommand(const std::string& socketPath, const std::string& message, uid_t uid,
                        std::chrono::milliseconds within, const StringTable& strings);

// Whether the user's running program takes a connection at `socketPath` within `within`
// (nothing is sent).
bool programListens(const std::string& socketPath, uid_t uid, std::chrono::milliseconds within);

}  // namespace tacklet
