#include "log/int_scan.h"

#include <climits>

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

bool scan_int_any(std::string_view text, size_t& pos, int32_t& out) {
  // Bytes of the log are read as unsigned values everywhere, so that no result depends on
  // the signedness of char on the machine.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = pos;
  while (i < n && is_scan_space(text[i]))
    ++i;
  // Plain decimal numbers of up to nine digits are by far the most common in a log: they
  // are read directly, since they cannot overflow.
  if (i < n && static_cast<unsigned>(p[i] - '1') < 9) {
    uint32_t value = static_cast<uint32_t>(p[i] - '0');
    size_t j = i + 1;
    for (; j < n && j - i < 9 && static_cast<unsigned>(p[j] - '0') < 10; ++j) {
      value = value * 10 + static_cast<uint32_t>(p[j] - '0');
    }
    if (j == n || static_cast<unsigned>(p[j] - '0') >= 10) {
      out = static_cast<int32_t>(value);
      pos = j;
      return true;
    }
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == '0') {
    base = 8;
    if (i + 2 < n && (text[i + 1] == 'x' || text[i + 1] == 'X') && digit_value(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    }
  }
  // Accumulate with saturation at the range of a 64-bit long, as the conversion does.
  uint64_t value = 0;
  bool saturated = false;
  size_t digits = 0;
  for (; i < n && digit_value(text[i]) < base; ++i, ++digits) {
    auto d = static_cast<uint64_t>(digit_value(text[i]));
    if (value > (static_cast<uint64_t>(LONG_MAX) + 1 - d) / static_cast<uint64_t>(base)) {
      saturated = true;
    } else {
      value = value * static_cast<uint64_t>(base) + d;
    }
  }
  if (digits == 0) return false;
  int64_t wide;
  if (negative) {
    wide = saturated || value > static_cast<uint64_t>(LONG_MAX) ? LONG_MIN
                                                                : -static_cast<int64_t>(value);
  } else {
    wide = saturated || value > static_cast<uint64_t>(LONG_MAX) ? LONG_MAX
                                                                : static_cast<int64_t>(value);
  }
  out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
  pos = i;
  return true;
}

bool scan_literal(std::string_view text, size_t& pos, std::string_view literal) {
  size_t i = pos;
  while (i < text.size() && is_scan_space(text[i]))
    ++i;
  if (text.substr(i, literal.size()) != literal) return false;
  pos = i + literal.size();
  return true;
}
