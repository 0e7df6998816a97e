/*
 * Drives Game's lifecycle directly through game_new, game_begin, game_add_player, game_exit and
 * game_shutdown, plus game_find_player. The tests check durations, play times, the series that
 * shutdown closes, the nameless-player warning and the player limit.
 */
#include "log/game.h"

#include <gtest/gtest.h>

#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Copies an array's count elements into a vector so that whole series compare at once.
std::vector<int32_t> values(const zel_iarray* a) {
  return std::vector<int32_t>(a->elems, a->elems + a->count);
}

TEST(Game, NewGameHasEmptySeriesWithRoomForFour) {
  auto game = game_new();
  for (int t = 0; t < kTeams; ++t) {
    EXPECT_EQ(game->capture_values[t]->count, 0);
    EXPECT_EQ(game->score_times[t]->capacity, 4);
  }
  EXPECT_EQ(game->player_count, 0);
}

TEST(Game, PlayTimesAtDisconnectExitAndShutdown) {
  auto game = game_new();
  // The game begins at 100 and players connect at 100, 110 and 400; naming them all keeps
  // shutdown's nameless-player warning away.
  game_begin(*game, 100);
  game_add_player(*game, 1, 100);  // still there at Exit
  game_add_player(*game, 2, 110);  // left before Exit
  game_add_player(*game, 3, 400);  // joined at the Exit second
  // The second player leaves with 50 seconds of play; its entry is marked gone, and Exit leaves
  // that time alone.
  game->players[1]->play_time = 50;
  game->players[1]->client = kClientGone;
  for (auto& p : game->players)
    p->name.emplace("x");
  game_exit(*game, 400);
  EXPECT_EQ(game->duration, 300);
  EXPECT_EQ(game->complete, 1);
  EXPECT_EQ(game->players[0]->play_time, 300);
  EXPECT_EQ(game->players[1]->play_time, 50);
  // Joining at the Exit second gives 0 at Exit. Shutdown at 410 then gives 10, while the player
  // present from 100 keeps 300.
  EXPECT_EQ(game->players[2]->play_time, 0);
  game_shutdown(*game, 410);
  EXPECT_EQ(game->duration, 300) << "Exit fixed the duration";
  EXPECT_EQ(game->players[0]->play_time, 300);
  EXPECT_EQ(game->players[2]->play_time, 10);
}

TEST(Game, ShutdownWithoutExitMeasuresToShutdown) {
  auto game = game_new();
  game_begin(*game, 60);
  game_add_player(*game, 4, 70);
  game->players[0]->name.emplace("A");
  game->players[0]->frags = 3;
  game->captures[2] = 1;
  game->team_score[1] = -2;
  game_shutdown(*game, 160);
  EXPECT_EQ(game->duration, 100);
  EXPECT_EQ(game->complete, 0);
  // Shutdown closes each series with an end point. Frags go from 0 to 3. Times go from 10, the
  // connection at 70 - 60, to 100, the shutdown at 160 - 60. Neither point has a victim, so both
  // hold -1.
  EXPECT_EQ(values(game->players[0]->event_frags.get()), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(values(game->players[0]->event_times.get()), (std::vector<int32_t>{10, 100}));
  EXPECT_EQ(values(game->players[0]->event_victims.get()), (std::vector<int32_t>{-1, -1}));
  // Team series also get a start at 0 and an end at 100, with the team's captures or score as the
  // value.
  EXPECT_EQ(values(game->capture_values[2].get()), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(values(game->capture_times[1].get()), (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(values(game->score_values[1].get()), (std::vector<int32_t>{0, -2}));
  EXPECT_EQ(game->capture_values[0]->count, 0) << "team 0 gets no points of its own";
}

TEST(Game, NamelessPlayerWarning) {
  struct Case {
    const char* map;
    const char* message;
  };
  const Case cases[] = {
      {"q3dm17", "<null>-name ---> client 5 on map q3dm17 at 2:5\n"},
      {nullptr, "<null>-name ---> client 5 on map (none) at 2:5\n"},
  };
  for (const Case& c : cases) {
    auto game = game_new();
    if (c.map) game->map_name = c.map;
    game_begin(*game, 125);
    game_add_player(*game, 5, 125);
    CaptureStderr();
    game_shutdown(*game, 130);
    EXPECT_EQ(GetCapturedStderr(), c.message);
  }
}

TEST(Game, FindPlayerSkipsDisconnectedEntries) {
  auto game = game_new();
  game_add_player(*game, 2, 0);
  game->players[0]->client = kClientGone;
  // The same client connects again; the gone first entry is passed over.
  game_add_player(*game, 2, 5);
  EXPECT_EQ(game->player_count, 2);
  EXPECT_EQ(game_find_player(*game, 2), 1);
  EXPECT_EQ(game_find_player(*game, 9), -1);
}

// The first entry of a client wins wherever it stands, and a client without an entry is
// -1, for every number of entries (the search takes several entries at a step).
TEST(Game, FindPlayerGivesTheFirstEntryOfAClient) {
  for (int entries = 0; entries <= 11; ++entries) {
    auto game = game_new();
    for (int k = 0; k < entries; ++k)
      game_add_player(*game, 100 + k % 7, 0);  // from the eighth entry on, clients repeat
    for (int k = 0; k < entries; ++k) {
      EXPECT_EQ(game_find_player(*game, 100 + k % 7), k % 7) << entries << " entries, " << k;
    }
    EXPECT_EQ(game_find_player(*game, 99), -1) << entries << " entries";
    if (entries > 7) {
      game->players[3]->client = kClientGone;
      // With entry 3 gone, client 103 is found next at entry 10, which exists only from 11 entries
      // on.
      EXPECT_EQ(game_find_player(*game, 103), entries > 10 ? 10 : -1) << entries << " entries";
    }
  }
}

TEST(Game, EightyEighthPlayerIsRefused) {
  auto game = game_new();
  for (int c = 0; c < kMaxPlayers; ++c)
    EXPECT_EQ(game_add_player(*game, c, 0), c);
  CaptureStderr();
  EXPECT_EQ(game_add_player(*game, 500, 0), -1);
  // The refusal names the client and the number of players already in the game.
  EXPECT_EQ(GetCapturedStderr(), "Client 500 refused : 87 players in game !\n");
  EXPECT_EQ(game->player_count, kMaxPlayers);
}

}  // namespace
