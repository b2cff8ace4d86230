#pragma once

#include "core/app/command_message.h"

class QApplication;
class QString;

namespace tacklet {

class SingleInstance;
class TerminationSignals;
enum class LockOutcome;

// Runs the program in `app` once the single-instance lock was tried (`lock`), on the memos in
// `dataDirectory`, and then does `command`, given at its start; returns the exit status.
// `terminationSignals` were caught before `app` was made.
int runTacklet(QApplication& app, TerminationSignals& terminationSignals, SingleInstance& instance,
               LockOutcome lock, const ProgramCommand& command, const QString& dataDirectory);

}  // namespace tacklet
