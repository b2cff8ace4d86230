// Any bytes as a data file: the reader never crashes, and what it reads survives a save and
// a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tacklet::DataFileContents first = tacklet::parseDataFile(bytes);
    tacklet::DataFileContents second =
        tacklet::parseDataFile(tacklet::formatDataFile(first.records));
    if (second.skippedLines != 0 || second.records.size() != first.records.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < first.records.size(); ++i) {
        const auto& a = first.records[i];
        const auto& b = second.records[i];
        if (!(a == b) || a.text.size() > tacklet::kWindowTextMax) {
            std::abort();
        }
    }
    return 0;
}
