/*
 * Checks the date text at the epoch, just before it, at the calendar's last minute and beyond, and
 * checks dated-game detection.
 */
#include "tables/game_date_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(GameDateText, DateAndTimeToTheMinute) {
  EXPECT_EQ(game_date_text(1584651278), "2020-03-19 20:54");
  EXPECT_EQ(game_date_text(0), "1970-01-01 00:00");
  EXPECT_EQ(game_date_text(-1), "1969-12-31 23:59");
  EXPECT_EQ(game_date_text(253402300799), "9999-12-31 23:59");
  EXPECT_EQ(game_date_text(std::numeric_limits<int64_t>::max()), "") << "beyond any calendar";
}

TEST(GameDateText, AnyGameDated) {
  GameList games;
  EXPECT_FALSE(any_game_dated(games));
  games.push_back(game_new());
  EXPECT_FALSE(any_game_dated(games));
  games.push_back(game_new());
  // A date of 0 still counts, since the check is on the optional being set, not on its value.
  games.back()->date = 0;
  EXPECT_TRUE(any_game_dated(games));
}

}  // namespace
