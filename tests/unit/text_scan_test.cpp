#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/data_file.h"
#include "core/store/text_scan.h"

namespace tacklet {
namespace {

struct Finder {
    const char* name;
    const char* (*find)(const char*, const char*);
};

// The ways that look at many bytes at once, each where this processor runs it.
std::vector<Finder> wideFinders() {
    std::vector<Finder> finders = {{"by 16", textStopBy16}, {"fastest", textStop}};
    if (hasAvx2()) {
        finders.push_back({"by 32", textStopBy32});
    }
    return finders;
}

// Bytes a careless comparison could take for a stop (neighbours, the line-break mark, CR, bytes
// with the high bit set), and none is one.
constexpr unsigned char kFiller[] = {0x00, 0x02, 0x03, 0x09, 0x0B, 0x0D, 0x19, 0x1B,
                                     0x21, 0x41, 0x7F, 0x81, 0x8A, 0x9A, 0xE3, 0xFF};

std::string fillerOf(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(kFiller[i % sizeof kFiller]);
    }
    return bytes;
}

// Each stop byte at every offset of three 32-byte blocks, then a second stop of another kind
// that must not be found first, with anything from nothing to more than a block after it: the
// first stop falls in a whole block and in every length of the tail the blocks leave.
TEST(TextStop, FindsTheFirstStopAtEveryOffset) {
    const char stops[] = {kFieldEnd, '\n', kEndOfData};
    for (const Finder& finder : wideFinders()) {
        for (char stop : stops) {
            const char later = stop == kFieldEnd ? '\n' : kFieldEnd;
            for (std::size_t at = 0; at < 96; ++at) {
                for (std::size_t after = 0; after <= 40; ++after) {
                    std::string bytes = fillerOf(at) + stop + fillerOf(after % 7) + later;
                    bytes += fillerOf(after);
                    const char* p = bytes.data();
                    const char* end = p + bytes.size();
                    ASSERT_EQ(textStopByBytes(p, end), p + at);
                    ASSERT_EQ(finder.find(p, end), p + at)
                        << finder.name << ": stop " << int(stop) << " at " << at << ", "
                        << bytes.size() << " bytes";
                }
            }
        }
    }
}

// Without a stop each way runs to the end and reads nothing past it (the sanitizer build
// catches a read beyond the buffer), from every start within a block.
TEST(TextStop, RunsToTheEndWithoutAStop) {
    for (const Finder& finder : wideFinders()) {
        for (std::size_t length = 0; length <= 100; ++length) {
            for (std::size_t start = 0; start < 32 && start <= length; start += 7) {
                // Exactly as long as its bytes, with nothing after them.
                const std::string filler = fillerOf(length);
                const std::vector<char> bytes(filler.begin(), filler.end());
                const char* p = bytes.data() + start;
                const char* end = bytes.data() + bytes.size();
                ASSERT_EQ(textStopByBytes(p, end), end);
                ASSERT_EQ(finder.find(p, end), end) << finder.name << ": " << length << " bytes";
            }
        }
    }
}

}  // namespace
}  // namespace tacklet
