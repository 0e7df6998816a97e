#include "stats/derived_figures.h"

#include <gtest/gtest.h>

namespace {

TEST(FragsPerHour, OverSecondsOfPlayAndZeroWithoutTime) {
  struct Case {
    int32_t seconds;
    int32_t frags;
    double fph;
  };
  const Case cases[] = {
      {1800, 45, 90.0}, {3600, 7, 7.0},
      {600, -3, -18.0}, {65, 3, 3600.0 / 65 * 3},  // the tables' rounding starts from this double
      {0, 12, 0.0},                                // no time at all: no infinite figure on a page
      {0, 0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(frags_per_hour(c.seconds, c.frags), c.fph) << c.seconds << " s, " << c.frags;
}

}  // namespace
