#include "log/log_line.h"

std::optional<LogLine> parse_log_line(std::string_view line) {
  // Every line of a log passes here, so the scans are plain loops over the few
  // characters of the stamp and the keyword. The bytes are read as unsigned values: a
  // damaged stamp (a byte from 128 up) then gives the same time whatever the signedness
  // of char on the machine.
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  size_t i = 0;
  while (i < n && p[i] == ' ')
    ++i;

  // Minutes: every character up to the first ':' counts as a digit, unchecked; the sum
  // wraps instead of overflowing on a damaged line.
  uint32_t minutes = 0;
  size_t colon = i;
  for (; colon < n && p[colon] != ':'; ++colon) {
    minutes = minutes * 10 + (uint32_t{p[colon]} - '0');
  }
  // No stamp, fewer than two characters of seconds, or nothing after them.
  if (colon + 3 >= n) return std::nullopt;
  uint32_t seconds = (uint32_t{p[colon + 1]} - '0') * 10 + (uint32_t{p[colon + 2]} - '0');
  i = colon + 3;
  if (p[i] == ' ') ++i;
  if (i >= n) return std::nullopt;

  LogLine parsed;
  parsed.time = static_cast<int32_t>(minutes * 60 + seconds);
  size_t end = i;
  while (end < n && p[end] != ':')
    ++end;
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
