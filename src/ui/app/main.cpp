#include <QApplication>

#include "core/app/display_platform.h"
#include "ui/app/run_tacklet.h"
#include "ui/app/termination_signals.h"

int main(int argc, char** argv) {
    tacklet::applyDisplayPlatform();
    tacklet::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    return tacklet::runTacklet(app);
}
