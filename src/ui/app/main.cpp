/*
 * Hands the arguments to startTacklet() and returns its result as exit status.
 */
#include "ui/app/program_start.h"

int main(int argc, char** argv) {
    return tacklet::startTacklet(argc, argv);
}
