#include "pages/page_context.h"

#include <gtest/gtest.h>

#include "testing/game_records.h"

namespace {

// A page's GAMEID is a game's number, which names its pages: the games of a site beyond
// -n games of its history start above 0.
TEST(PageTarget, TheGameIsFoundByItsNumber) {
  GameList games;
  for (int number : {7, 8, 10}) {
    games.push_back(testing_support::make_game(0, number));
    testing_support::add_player(*games.back(), "Ann", number);
  }
  const auto totals = all_games_new();
  struct Case {
    const char* params;
    int frags;  // of the page's player, -1: no player; the game's number otherwise
    int game;   // -1: no game
  };
  const Case cases[] = {
      {"GAMEID=0007", -1, 7},
      {"GAMEID=0010", -1, 10},
      {"<GAMEID=0008 PLAYERID=000>", 8, 8},
      {"<GAMEID=0008 PLAYERID=001>", -1, 8},
      {"GAMEID=0009", -1, -1},
      {"GAMEID=0000", -1, -1},
      {"GAMEID=0011", -1, -1},
      {"PLAYERID=000", -1, -1},
  };
  for (const Case& c : cases) {
    const PageTarget t = page_target(c.params, games, *totals);
    EXPECT_EQ(t.game ? t.game->index : -1, c.game) << c.params;
    EXPECT_EQ(t.player ? t.player->frags : -1, c.frags) << c.params;
  }
}

}  // namespace
