#pragma once
// Times of the log's clock come from the log and may be any 32-bit value in a damaged
// log; differences and sums of them wrap around instead of overflowing.

#include <cstdint>

inline int32_t time_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t time_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
