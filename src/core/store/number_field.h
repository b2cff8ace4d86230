// The one way both stored files read a number, as the classic functions did: blanks and tabs,
// one optional sign, decimal digits up to the first other character, summed in 32 bits with
// wrap-around. No digits give 0. Inline: reading the data file is mostly this.
#pragma once

#include <cstdint>

namespace tacklet {

// Reads the number in [p, end) into `sum`; returns where its digits stop.
inline const char* readNumberField(const char* p, const char* end, std::uint32_t& sum) {
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    sum = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        sum = sum * 10u + static_cast<std::uint32_t>(*p - '0');
    }
    if (negative) {
        sum = 0u - sum;
    }
    return p;
}

}  // namespace tacklet
