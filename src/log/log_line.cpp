#include "log/log_line.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Position of the first ':' in p[from, n), or n. Every line of a log is searched twice
// (the stamp's colon and the keyword's), mostly over a few bytes: blocks of 16 are tested
// at a time where the line holds them, and nothing past p[n - 1] is read.
size_t find_colon(const unsigned char* p, size_t from, size_t n) {
#if defined(__SSE2__)
  const __m128i colons = _mm_set1_epi8(':');
  for (; from + 16 <= n; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, colons)));
    if (mask != 0) return from + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  const void* found = from < n ? std::memchr(p + from, ':', n - from) : nullptr;
  return found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - p) : n;
}

}  // namespace

std::optional<LogLine> parse_log_line(std::string_view line) {
  // The bytes are read as unsigned values: a damaged stamp (a byte from 128 up) then gives
  // the same time whatever the signedness of char on the machine.
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  size_t i = 0;
  while (i < n && p[i] == ' ')
    ++i;

  // Minutes: every character up to the first ':' counts as a digit, unchecked; the sum
  // wraps instead of overflowing on a damaged line.
  const size_t colon = find_colon(p, i, n);
  // No stamp, fewer than two characters of seconds, or nothing after them.
  if (colon + 3 >= n) return std::nullopt;
  uint32_t minutes = 0;
  for (; i < colon; ++i) {
    minutes = minutes * 10 + (uint32_t{p[i]} - '0');
  }
  uint32_t seconds = (uint32_t{p[colon + 1]} - '0') * 10 + (uint32_t{p[colon + 2]} - '0');
  i = colon + 3;
  if (p[i] == ' ') ++i;
  if (i >= n) return std::nullopt;

  LogLine parsed;
  parsed.time = static_cast<int32_t>(minutes * 60 + seconds);
  const size_t end = find_colon(p, i, n);
  size_t rest;
  if (end == n) {
    // No further colon (a separator line of dashes): the keyword is the next character and
    // the rest starts after the character that would have been the colon.
    parsed.keyword = line.substr(i, 1);
    rest = i + 2;
    if (rest > n) return std::nullopt;  // the keyword is the line's last character
  } else {
    parsed.keyword = line.substr(i, end - i);
    rest = end + 1;
  }
  if (rest < n) parsed.text = line.substr(rest);
  return parsed;
}
