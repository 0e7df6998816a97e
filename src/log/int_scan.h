#pragma once
// Integers in log texts and colour files follow the rules of the "%i" conversion:
// leading white space is skipped, an optional sign, then "0x" reads hexadecimal, a leading
// "0" octal, anything else decimal; reading stops at the first character that does not fit.
// Values beyond the 32-bit range wrap as the conversion's long-to-int store does; nothing
// here overflows.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads one integer of text starting at pos, in any of the forms above; scan_int's
// contract.
bool scan_int_any(std::string_view text, size_t& pos, int32_t& out);

// Reads one integer of text starting at pos. On success stores it in out, moves pos past
// it and returns true; without a number returns false and leaves pos and out unchanged.
// Most numbers of a log are client numbers and causes: a blank or none, then one or two
// decimal digits. Those are read here, in the caller's code; every other form goes to
// scan_int_any.
inline bool scan_int(std::string_view text, size_t& pos, int32_t& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = pos;
  if (i < n && p[i] == ' ') ++i;
  if (i < n && static_cast<unsigned>(p[i] - '1') < 9) {
    const auto digit = [&](size_t j) { return j < n && static_cast<unsigned>(p[j] - '0') < 10; };
    if (!digit(i + 1)) {
      out = static_cast<int32_t>(p[i] - '0');
      pos = i + 1;
      return true;
    }
    if (!digit(i + 2)) {
      out = static_cast<int32_t>((p[i] - '0') * 10 + (p[i + 1] - '0'));
      pos = i + 2;
      return true;
    }
  }
  return scan_int_any(text, pos, out);
}

// Skips white space at pos, then matches literal exactly; true (pos moved) on a match.
bool scan_literal(std::string_view text, size_t& pos, std::string_view literal);

// True for the white-space characters of the scan conversions (blank, \t, \n, \v, \f, \r).
inline bool is_scan_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
