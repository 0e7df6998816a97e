#pragma once
// Integers in log texts and colour files follow the rules of the "%i" conversion:
// leading white space is skipped, an optional sign, then "0x" reads hexadecimal, a leading
// "0" octal, anything else decimal; reading stops at the first character that does not fit.
// Values beyond the 32-bit range wrap as the conversion's long-to-int store does; nothing
// here overflows.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads one integer of text starting at pos. On success stores it in out, moves pos past
// it and returns true; without a number returns false and leaves pos and out unchanged.
bool scan_int(std::string_view text, size_t& pos, int32_t& out);

// Skips white space at pos, then matches literal exactly; true (pos moved) on a match.
bool scan_literal(std::string_view text, size_t& pos, std::string_view literal);

// True for the white-space characters of the scan conversions (blank, \t, \n, \v, \f, \r).
inline bool is_scan_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
