#include <QApplication>

#include "app/run_tacklet.h"
#include "app/termination_signals.h"

int main(int argc, char** argv) {
    tacklet::TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    return tacklet::runTacklet(app);
}
