#include "log/log_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first ':' in p[from, n), or n. Every line of a log is searched twice, and the colon
// after the minutes of its stamp and after its keyword is nearly always among the next 16
// bytes: where the line holds them, they are tested at once.
size_t find_colon(const unsigned char* p, size_t from, size_t n) {
  size_t at = from;
#if defined(__SSE2__)
  if (n - from >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const auto colons =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(':'))));
    if (colons != 0) return from + static_cast<size_t>(__builtin_ctz(colons));
    at = from + 16;
  }
#endif
  while (at < n && p[at] != ':')
    ++at;
  return at;
}

}  // namespace

bool parse_log_line(std::string_view line, LogLine& parsed) {
  // Every line of a log passes here. The bytes are read as unsigned values: a damaged
  // stamp (a byte from 128 up) then gives the same time whatever the signedness of char
  // on the machine.
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  size_t i = 0;
  while (i < n && p[i] == ' ')
    ++i;

  // Minutes: every character up to the first ':' counts as a digit, unchecked; the sum
  // wraps instead of overflowing on a damaged line.
  uint32_t minutes = 0;
  const size_t colon = find_colon(p, i, n);
  for (size_t j = i; j < colon; ++j)
    minutes = minutes * 10 + (uint32_t{p[j]} - '0');
  // No stamp, fewer than two characters of seconds, or nothing after them.
  if (colon + 3 >= n) return false;
  uint32_t seconds = (uint32_t{p[colon + 1]} - '0') * 10 + (uint32_t{p[colon + 2]} - '0');
  i = colon + 3;
  if (p[i] == ' ') ++i;
  if (i >= n) return false;

  parsed.time = static_cast<int32_t>(minutes * 60 + seconds);
  const size_t end = find_colon(p, i, n);
  size_t rest;
  if (end == n) {
    // No further colon (a separator line of dashes): the keyword is the next character and
    // the rest starts after the character that would have been the colon.
    parsed.keyword = line.substr(i, 1);
    rest = i + 2;
    if (rest > n) return false;  // the keyword is the line's last character
  } else {
    parsed.keyword = line.substr(i, end - i);
    rest = end + 1;
  }
  if (rest < n) {
    parsed.text = line.substr(rest);
  } else {
    parsed.text.reset();
  }
  return true;
}

std::optional<LogLine> parse_log_line(std::string_view line) {
  LogLine parsed;
  if (!parse_log_line(line, parsed)) return std::nullopt;
  return parsed;
}
