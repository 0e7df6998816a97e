#include "stats/careers.h"

#include <gtest/gtest.h>

#include "testing/game_records.h"

namespace {

using testing_support::add_player;
using testing_support::make_game;

// Two games: a free-for-all that Ann wins (Bob comes back as a second entry, and a client
// without a name plays), and a team game that the blue team wins.
TEST(Careers, SumsEntriesByNameAndCountsTheWinningSide) {
  auto ffa = make_game(0);
  GamePlayer& ann = add_player(*ffa, "Ann", 7);
  ann.kills = 8;
  ann.deaths = 2;
  add_player(*ffa, "Bob", 3).deaths = 4;
  add_player(*ffa, "Bob", 1).play_time = 60;
  add_player(*ffa, "x", 0).name.reset();
  auto team = make_game(3);
  team->server_score[kTeamRed] = 2;
  team->server_score[kTeamBlue] = 5;
  team->has_server_score = 1;
  add_player(*team, "Ann", 4).team = kTeamRed;
  add_player(*team, "Bob", 2).team = kTeamBlue;
  add_player(*team, "Cid", 0).team = kTeamBlue;

  Careers careers;
  careers_add_game(careers, *ffa);
  careers_add_game(careers, *team);
  struct Expected {
    const char* name;
    CareerFigures figures;
  };
  const Expected expected[] = {
      {"Ann", {2, 11, 8, 2, 1200, 1}},
      {"Bob", {3, 6, 0, 4, 1260, 1}},
      {"Cid", {1, 0, 0, 0, 600, 1}},
  };
  ASSERT_EQ(careers.size(), 3u) << "the client without a name has no career";
  for (const Expected& e : expected) {
    const CareerFigures& c = careers.at(e.name);
    EXPECT_EQ(c.games, e.figures.games) << e.name;
    EXPECT_EQ(c.frags, e.figures.frags) << e.name;
    EXPECT_EQ(c.kills, e.figures.kills) << e.name;
    EXPECT_EQ(c.deaths, e.figures.deaths) << e.name;
    EXPECT_EQ(c.play_time, e.figures.play_time) << e.name;
    EXPECT_EQ(c.wins, e.figures.wins) << e.name;
  }

  // A draw has no winner; the sums of two career lists add up name by name.
  auto draw = make_game(0);
  add_player(*draw, "Ann", 5);
  add_player(*draw, "Dan", 5);
  Careers more;
  careers_add_game(more, *draw);
  careers_add(careers, more);
  EXPECT_EQ(careers.at("Ann").games, 3);
  EXPECT_EQ(careers.at("Ann").wins, 1);
  EXPECT_EQ(careers.at("Dan").wins, 0);
  EXPECT_EQ(careers.at("Dan").frags, 5);
}

}  // namespace
