#include "log/log_line.h"

std::optional<LogLine> parse_log_line(std::string_view line) {
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && line[i] == ' ')
    ++i;

  // Minutes: every character up to the first ':' counts as a digit, unchecked; the sum
  // wraps instead of overflowing on a damaged line.
  size_t colon = line.find(':', i);
  if (colon == std::string_view::npos) return std::nullopt;
  uint32_t minutes = 0;
  for (; i < colon; ++i)
    minutes = minutes * 10 + static_cast<uint32_t>(line[i] - '0');
  if (colon + 2 >= n) return std::nullopt;  // fewer than two seconds digits, or nothing after
  uint32_t seconds = static_cast<uint32_t>(line[colon + 1] - '0') * 10 +
                     static_cast<uint32_t>(line[colon + 2] - '0');
  i = colon + 3;
  if (line[i] == ' ') ++i;
  if (i >= n) return std::nullopt;

  LogLine parsed;
  parsed.time = static_cast<int32_t>(minutes * 60 + seconds);
  size_t rest;
  size_t end = line.find(':', i);
  if (end == std::string_view::npos) {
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
