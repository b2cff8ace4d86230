#pragma once

class QApplication;

namespace tacklet {

// Runs the program in `app`; returns the exit status.
int runTacklet(QApplication& app);

}  // namespace tacklet
