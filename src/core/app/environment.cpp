/*
 * Copies a variable's value out; unset and empty look alike.
 */
#include "core/app/environment.h"

#include <cstdlib>

namespace tacklet {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace tacklet
