/*
 * Finds the first byte of [p, end) that ends a run of text (kFieldEnd, a line feed or kEndOfData)
 * and returns its address, or end when there is none. The widest scan the processor supports goes
 * first and leaves its tail to the next narrower one, down to single bytes. Blocks are loaded only
 * while a whole one fits before end, so nothing beyond it is read.
 */
#include "core/store/text_scan.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TACKLET_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/store/data_file.h"

namespace tacklet {

namespace {

inline bool isStop(char c) {
    return c == kFieldEnd || c == '\n' || c == kEndOfData;
}

#if defined(TACKLET_AVX2)
// The stop, or where fewer than 32 bytes are left to look at.
__attribute__((target("avx2"))) const char* blocksOf32(const char* p, const char* end) {
    const __m256i fieldEnd = _mm256_set1_epi8(kFieldEnd);
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i endOfData = _mm256_set1_epi8(kEndOfData);
    for (; end - p >= 32; p += 32) {
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i stops = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, fieldEnd), _mm256_cmpeq_epi8(bytes, lineFeed)),
            _mm256_cmpeq_epi8(bytes, endOfData));
        // Bit i stands for byte i, so the lowest set bit is the first stop: stops at bytes 5 and 9
        // give 0x220, and counting trailing zeros gives 5. The count is undefined for 0, which the
        // test keeps out.
        if (auto bits = static_cast<unsigned>(_mm256_movemask_epi8(stops))) {
            return p + __builtin_ctz(bits);
        }
    }
    return p;
}
#endif

}  // namespace

const char* textStopByBytes(const char* p, const char* end) {
    for (; p < end; ++p) {
        if (isStop(*p)) {
            return p;
        }
    }
    return end;
}

const char* textStopBy16(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i fieldEnd = _mm_set1_epi8(kFieldEnd);
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i endOfData = _mm_set1_epi8(kEndOfData);
    for (; end - p >= 16; p += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, fieldEnd), _mm_cmpeq_epi8(bytes, lineFeed)),
            _mm_cmpeq_epi8(bytes, endOfData));
        if (int bits = _mm_movemask_epi8(stops)) {
            return p + __builtin_ctz(static_cast<unsigned>(bits));
        }
    }
#endif
    // Scans the last 15 bytes or fewer, or the whole range in a build without SSE2.
    return textStopByBytes(p, end);
}

// Where TACKLET_AVX2 is defined, call this only if hasAvx2() is true.
const char* textStopBy32(const char* p, const char* end) {
#if defined(TACKLET_AVX2)
    p = blocksOf32(p, end);
    // With 32 or more bytes left, p can only be a stop. With fewer it may be a stop or the unread
    // tail, and the narrower scan settles both: in 40 bytes, a stop at 3 returns here, one at 20
    // is found again below.
    if (end - p >= 32) {
        return p;
    }
#endif
    return textStopBy16(p, end);
}

bool hasAvx2() {
#if defined(TACKLET_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const char* textStop(const char* p, const char* end) {
    return hasAvx2() ? textStopBy32(p, end) : textStopBy16(p, end);
}

}  // namespace tacklet
