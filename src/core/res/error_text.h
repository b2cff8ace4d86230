// Why a file could not be read or written, in words for a message.
#pragma once

#include <string>

namespace tacklet {

// The text of an errno value, or of one of the program's own failure codes (safe_file.h).
std::string errorText(int error);

}  // namespace tacklet
