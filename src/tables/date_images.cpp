/*
 * Formats a broken-down time as a date or a clock time, reads the current local time, and writes a
 * number as one digit image per decimal place.
 */
#include "tables/date_images.h"

void write_date(std::FILE* out, const std::tm& when) {
  std::fprintf(out, "%02i.%02i.%04i", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900);
}

void write_time(std::FILE* out, const std::tm& when) {
  std::fprintf(out, "%02i:%02i:%02i", when.tm_hour, when.tm_min, when.tm_sec);
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  return when;
}

void write_number_images(std::FILE* out, int32_t value, const char* prefix, const char* extension) {
  int32_t rest = value;
  for (int32_t weight = 100000000; weight >= 1; weight /= 10) {
    const int32_t digit = rest / weight;
    // A digit is written only once the weight reaches the value, so leading zeros drop, and 0
    // still gets its digit at weight 1. For 105, the weights 100, 10 and 1 give 1, 0 and 5. From
    // 10^9 up, the top digit exceeds 9, rest never shrinks, and nothing is written.
    if ((digit <= 9 && weight <= value) || (value == 0 && weight == 1)) {
      std::fprintf(out, "<img src=\"pix/%s%i.%s\">", prefix ? prefix : "", digit,
                   extension ? extension : "jpg");
      rest -= digit * weight;
    }
  }
}
