// The process's environment, read in one way.
#pragma once

#include <string>

namespace tacklet {

// The variable's value; empty when it is not set.
std::string environment(const char* name);

}  // namespace tacklet
