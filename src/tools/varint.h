#pragma once
// Numbers as base-128 digits, the lowest first, each byte but the last with its top bit
// set: small numbers, the most common in korvane's own records, take one byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Appends number to out.
inline void put_varint(std::string& out, uint64_t number) {
  while (number >= 0x80) {
    out += static_cast<char>((number & 0x7f) | 0x80);
    number >>= 7;
  }
  out += static_cast<char>(number);
}

// Takes a number off the front of bytes; none (bytes as they were up to where it stopped)
// when they end inside one or it runs past 64 bits.
inline std::optional<uint64_t> take_varint(std::string_view& bytes) {
  uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (bytes.empty()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    value |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}
