/*
 * Starts the program: the display platform and signal blocking must be settled before QApplication
 * exists.
 */
#include <QApplication>

#include "app/display_platform.h"
#include "app/run_tacklet.h"
#include "app/termination_signals.h"

int main(int argc, char** argv) {
    tacklet::applyDisplayPlatform();
    tacklet::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    return tacklet::runTacklet(app);
}
