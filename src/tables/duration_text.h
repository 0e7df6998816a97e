#pragma once
// A span of seconds as a clock reads it, for the game list and the charts' time axis.

#include <cstdint>
#include <string>

// "m:ss" below an hour ("3:25", "0:00"), "h:mm:ss" from an hour on ("1:02:05"); a
// negative span is written as 0:00.
std::string duration_text(int32_t seconds);
