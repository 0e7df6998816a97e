/*
 * Renders a span of seconds as minutes and seconds below an hour, else as hours, minutes and
 * seconds, clamping negative spans to zero.
 */
#include "tables/duration_text.h"

#include <cstdio>

std::string duration_text(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%i:%02i", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%i:%02i:%02i", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
  }
  return text;
}
