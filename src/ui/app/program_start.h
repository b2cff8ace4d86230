// The program's start, from the command line on: what needs no window is done before Qt is
// asked for one, and a start while the program runs hands its command over and ends.
#pragma once

namespace tacklet {

// The exit status.
int startTacklet(int argc, char** argv);

}  // namespace tacklet
