/*
 * Tests of the ServerTime date parser against real dates, calendar limits and malformed text, and
 * of the value and clock checks.
 */
#include "log/server_time.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerTime, DatesOfTheDigits) {
  struct Case {
    const char* text;
    std::optional<int64_t> date;
  };
  // Each invalid case breaks one rule: a missing leap day, month 13, day 0, hour 24, minute 60,
  // thirteen or fifteen digits, a letter, or the empty text.
  const Case cases[] = {
      {"20200319205438", 1584651278},  // 2020-03-19 20:54:38
      {"19700101000000", 0},
      {"  20170621112856 ", 1498044536},
      {"20200229235959", 1583020799},  // a leap day
      {"19691231235959", -1},
      {"20190229120000", std::nullopt},  // 2019 has no 29 February
      {"20201301000000", std::nullopt},
      {"20200100000000", std::nullopt},
      {"20200101240000", std::nullopt},
      {"20200101006000", std::nullopt},
      {"2020031920543", std::nullopt},
      {"202003192054380", std::nullopt},
      {"2020031920543x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_server_time(c.text), c.date) << c.text;
}

TEST(ServerTime, ValueAndClockLines) {
  EXPECT_TRUE(is_server_time_value("20200319205438"));
  EXPECT_TRUE(is_server_time_value(" 123 "));
  EXPECT_FALSE(is_server_time_value(""));
  EXPECT_FALSE(is_server_time_value("19.6 Game_Start:"));
  EXPECT_TRUE(is_server_clock_text("20:54:38 (19 Mar 2020)"));
  EXPECT_FALSE(is_server_clock_text("20:54:3"));
  EXPECT_FALSE(is_server_clock_text("19.6 Game_Start:"));
  // A leading blank is refused: the clock must start at the first byte.
  EXPECT_FALSE(is_server_clock_text(" 0:54:38 Kill: 1 2 3"));
}

}  // namespace
