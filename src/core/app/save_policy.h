// How the user hears of a save that failed: it depends on what made the save and on whether
// the user was told already.
#pragma once

namespace tacklet {

// Command: the icon's Save; CommandLine: a later start's --save or --quit.
enum class SaveTrigger { Command, Close, Signal, Session, Automatic, CommandLine };

enum class FailureNotice {
    Quiet,   // said already: nothing again until a save succeeds
    Warn,    // a message box
    Ask,     // a message box that lets the user keep the program running
    Log,     // a line on standard error: nobody is there to answer
    Answer,  // the answer to the later start that asked, which says it where it was started
};

struct SaveFailurePolicy {
    FailureNotice notice;
    bool told;  // the failure counts as told from now on
    friend bool operator==(const SaveFailurePolicy&, const SaveFailurePolicy&) = default;
};

// For a failed save. `told`: this file's failure was told since its last good save;
// `interactionAllowed`: at the end of the session, whether the session manager lets the
// program ask.
SaveFailurePolicy saveFailurePolicy(SaveTrigger trigger, bool told, bool interactionAllowed);

}  // namespace tacklet
