// Why a file could not be read or written, in the program's own words for a message.
#pragma once

#include <string>

namespace tacklet {

class StringTable;

// The text of an errno value, or of one of the program's own failure codes (safe_file.h), from
// `strings`: the string table's, never the C library's. An errno the table has no words for
// is named ("an unexpected error (EPROTO)").
std::string errorText(int error, const StringTable& strings);

}  // namespace tacklet
