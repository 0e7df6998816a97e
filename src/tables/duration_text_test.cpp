/*
 * Checks both forms around the hour boundary, a negative span and the largest int32_t.
 */
#include "tables/duration_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DurationText, MinutesBelowAnHourHoursFromThere) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // The largest int32_t is 596523 hours plus 847 seconds, which is 14 minutes 7 seconds.
  const Case cases[] = {
      {0, "0:00"},         {9, "0:09"},       {205, "3:25"},
      {3599, "59:59"},     {3600, "1:00:00"}, {3725, "1:02:05"},
      {90000, "25:00:00"}, {-5, "0:00"},      {2147483647, "596523:14:07"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(duration_text(c.seconds), c.text) << c.seconds;
}

}  // namespace
