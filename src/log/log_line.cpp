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

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Where the keyword starts when p[from, n) begins with an OSP stamp (digits up to
// digits_end, '.', at least one digit, one blank), or 0 when it does not: the line is then
// read by the vanilla rules. A vanilla stamp never has this form (its first digits are
// followed by ':'), so vanilla lines read as they always have.
size_t osp_keyword_start(const unsigned char* p, size_t from, size_t digits_end, size_t n) {
  if (digits_end == from || digits_end + 1 >= n || p[digits_end] != '.') return 0;
  size_t at = digits_end + 1;
  if (!is_digit(p[at])) return 0;
  while (at < n && is_digit(p[at]))
    ++at;
  if (at >= n || p[at] != ' ') return 0;
  return at + 1;
}

// The keyword from i on and the rest of the line, into parsed; false when nothing is left
// for a keyword.
bool parse_keyword(std::string_view line, size_t i, LogLine& parsed) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  if (i >= n) return false;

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

  // The stamp's leading digits: the minutes of a vanilla stamp, the seconds of an OSP one.
  size_t digits_end = i;
  uint32_t number = 0;  // wraps like the minutes below on a damaged line
  while (digits_end < n && is_digit(p[digits_end])) {
    number = number * 10 + (uint32_t{p[digits_end]} - '0');
    ++digits_end;
  }
  const bool minutes_read = digits_end < n && p[digits_end] == ':';
  if (!minutes_read) {
    if (const size_t osp_keyword = osp_keyword_start(p, i, digits_end, n)) {
      // The OSP stamp, seconds and tenths: the tenths are left out, as the vanilla stamp
      // leaves out what is below a second.
      parsed.time = static_cast<int32_t>(number);
      return parse_keyword(line, osp_keyword, parsed);
    }
  }
  // Minutes: every character up to the first ':' counts as a digit, unchecked; the sum
  // wraps instead of overflowing on a damaged line. Where they are all digits (every stamp
  // a server writes), they are the number read above.
  size_t colon = digits_end;
  uint32_t minutes = number;
  if (!minutes_read) {
    colon = find_colon(p, i, n);
    minutes = 0;
    for (size_t j = i; j < colon; ++j)
      minutes = minutes * 10 + (uint32_t{p[j]} - '0');
  }
  // No stamp, fewer than two characters of seconds, or nothing after them.
  if (colon + 3 >= n) return false;
  uint32_t seconds = (uint32_t{p[colon + 1]} - '0') * 10 + (uint32_t{p[colon + 2]} - '0');
  i = colon + 3;
  if (p[i] == ' ') ++i;
  parsed.time = static_cast<int32_t>(minutes * 60 + seconds);
  return parse_keyword(line, i, parsed);
}

std::optional<LogLine> parse_log_line(std::string_view line) {
  LogLine parsed;
  if (!parse_log_line(line, parsed)) return std::nullopt;
  return parsed;
}
