// Where a memo text stored in the data file stops: at its first field end, line feed or Ctrl-Z.
// Looking for it is most of reading the file, so the processor looks at many bytes at once where
// it can; every way finds the same stop.
#pragma once

namespace tacklet {

// The stop in [p, end), or `end`, the fastest way this processor has.
const char* textStop(const char* p, const char* end);

// Each way on its own, so that each can be checked against the byte-by-byte one.
const char* textStopByBytes(const char* p, const char* end);
// 16 bytes at a time (SSE2, which every x86-64 processor has), the rest byte by byte.
const char* textStopBy16(const char* p, const char* end);
// 32 bytes at a time (AVX2), the rest as textStopBy16. Only where hasAvx2() says so.
const char* textStopBy32(const char* p, const char* end);
bool hasAvx2();

}  // namespace tacklet
