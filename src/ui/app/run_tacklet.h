#pragma once

#include "core/app/command_message.h"

class QApplication;

namespace tacklet {

class SingleInstance;
enum class LockOutcome;

// Runs the program in `app` once the single-instance lock was tried (`lock`), and then does
// `command`, given at its start; returns the exit status.
int runTacklet(QApplication& app, SingleInstance& instance, LockOutcome lock,
               const ProgramCommand& command);

}  // namespace tacklet
