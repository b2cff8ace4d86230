#pragma once

#include "core/app/command_message.h"

class QApplication;

namespace tacklet {

class SingleInstance;
class TerminationSignals;
struct FilePaths;
enum class LockOutcome;

// Runs the program in `app` once the single-instance lock was tried (`lock`), on the files of
// `paths`, and then does `command`, given at its start; returns the exit status.
// `terminationSignals` were caught before `app` was made.
int runTacklet(QApplication& app, TerminationSignals& terminationSignals, SingleInstance& instance,
               LockOutcome lock, const ProgramCommand& command, const FilePaths& paths);

}  // namespace tacklet
