/*
 * Tests game outcomes. It covers winners, draws and no winner in free-for-all and tournament
 * games, and team games decided by the server score or, when that is missing, by captures or team
 * frags. It also checks a cut-short capture-the-flag game on a real log and the count of ranked
 * players.
 */
#include "stats/game_outcome.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/log_text.h"
#include "testing/sample_logs.h"
#include "testing/temp_dir.h"

namespace {

struct Player {
  const char* name;
  int frags;
  int deaths;
};

// Builds a game of the given type with one entry per player, in the order given. The server score
// is always set, so team games go by red and blue unless a case clears has_server_score.
std::unique_ptr<Game> make_game(int game_type, const std::vector<Player>& players, int red = 0,
                                int blue = 0) {
  auto game = game_new();
  game->game_type = static_cast<int8_t>(game_type);
  game->server_score[kTeamRed] = red;
  game->server_score[kTeamBlue] = blue;
  game->has_server_score = 1;
  for (const Player& p : players) {
    const int position = game_add_player(*game, game->player_count, 0);
    GamePlayer& entry = *game->players[static_cast<size_t>(position)];
    entry.name = p.name;
    entry.frags = p.frags;
    entry.deaths = p.deaths;
  }
  return game;
}

TEST(GameOutcome, WinnerDrawOrNobody) {
  struct Case {
    const char* what;
    std::unique_ptr<Game> game;
    GameOutcome::Kind kind;
    int player;
    int team;
    int frags;
  };
  // Bob joins second with 7 frags and wins at position 1. Ties at 4 below Amy's 6 are no draw. Amy
  // alone wins even with -2, since nobody is level with her. In the tournament the case expects
  // the entry named Wait to take no part, so Bob's 3 wins at position 2. An empty game and a game
  // of waiting players only give kNobody with frags 0.
  Case cases[] = {
      {"free-for-all: the best fragger, wherever they joined",
       make_game(0, {{"Amy", 3, 1}, {"Bob", 7, 2}, {"Cid", 5, 0}}), GameOutcome::kPlayer, 1, 0, 7},
      {"free-for-all: two level at the top", make_game(0, {{"Amy", 4, 1}, {"Bob", 4, 2}}),
       GameOutcome::kDraw, -1, 0, 4},
      {"free-for-all: level below the top is no draw",
       make_game(0, {{"Amy", 6, 1}, {"Bob", 4, 2}, {"Cid", 4, 2}}), GameOutcome::kPlayer, 0, 0, 6},
      {"one player wins alone", make_game(0, {{"Amy", -2, 3}}), GameOutcome::kPlayer, 0, 0, -2},
      {"tournament: a waiting player is no rival",
       make_game(1, {{"Amy", 0, 3}, {"Wait", 0, 0}, {"Bob", 3, 0}}), GameOutcome::kPlayer, 2, 0, 3},
      {"no players", make_game(0, {}), GameOutcome::kNobody, -1, 0, 0},
      {"tournament of waiting players only", make_game(1, {{"Wait", 0, 0}}), GameOutcome::kNobody,
       -1, 0, 0},
  };
  for (const Case& c : cases) {
    const GameOutcome o = game_outcome(*c.game);
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.player, c.player) << c.what;
    EXPECT_EQ(o.frags, c.frags) << c.what;
    EXPECT_FALSE(o.team_game) << c.what;
  }
}

TEST(GameOutcome, TeamGamesGoByTheServerScore) {
  struct Case {
    int game_type;
    int red;
    int blue;
    GameOutcome::Kind kind;
    int team;
  };
  // Types 3 and 4 are team games here. Equal scores are a draw, even at 0:0.
  const Case cases[] = {
      {3, 12, 9, GameOutcome::kTeam, kTeamRed}, {3, 2, 9, GameOutcome::kTeam, kTeamBlue},
      {4, 5, 5, GameOutcome::kDraw, 0},         {4, 0, 1, GameOutcome::kTeam, kTeamBlue},
      {4, 0, 0, GameOutcome::kDraw, 0},
  };
  for (const Case& c : cases) {
    // The best fragger does not decide a team game.
    auto game = make_game(c.game_type, {{"Amy", 20, 0}}, c.red, c.blue);
    const GameOutcome o = game_outcome(*game);
    const std::string row = std::to_string(c.red) + ":" + std::to_string(c.blue);
    EXPECT_EQ(o.kind, c.kind) << row;
    EXPECT_EQ(o.team, c.team) << row;
    EXPECT_TRUE(o.team_game) << row;
    EXPECT_EQ(o.red, c.red) << row;
    EXPECT_EQ(o.blue, c.blue) << row;
  }
}

TEST(GameOutcome, TeamGamesWithoutTheServerScoreGoByTheirCounting) {
  struct Case {
    const char* what;
    int game_type;
    bool server_score;
    GameOutcome::Kind kind;
    int team;
    int red;
    int blue;
    GameOutcome::Source source;
  };
  const Case cases[] = {
      {"capture the flag cut short", 4, false, GameOutcome::kTeam, kTeamBlue, 1, 4,
       GameOutcome::kCaptures},
      {"team deathmatch cut short", 3, false, GameOutcome::kTeam, kTeamRed, 12, 9,
       GameOutcome::kTeamFrags},
      {"the server's score stands", 4, true, GameOutcome::kDraw, 0, 0, 0,
       GameOutcome::kServerScore},
  };
  for (const Case& c : cases) {
    auto game = make_game(c.game_type, {{"Amy", 20, 0}});
    // Clearing the flag makes the outcome use the counting. When the flag is kept, the server's
    // 0:0 stands as a draw even though captures put blue ahead.
    game->has_server_score = c.server_score ? 1 : 0;
    // The expected scores place red at index 1 and blue at index 2 of these arrays. Captures give
    // 1:4 and team frags give 12:9.
    game->captures = {0, 1, 4};
    game->team_score = {0, 12, 9};
    const GameOutcome o = game_outcome(*game);
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.team, c.team) << c.what;
    EXPECT_EQ(o.red, c.red) << c.what;
    EXPECT_EQ(o.blue, c.blue) << c.what;
    EXPECT_EQ(o.source, c.source) << c.what;
  }
}

TEST(GameOutcome, CaptureTheFlagCutShortOnTheRealLog) {
  const std::string real = testing_support::read_file(testing_support::kRealLog);
  // The test is skipped when the real log cannot be read.
  if (real.empty()) GTEST_SKIP() << "no real logs here";
  // The reader's console messages are captured and dropped so they do not show in the test output.
  testing::internal::CaptureStderr();
  const auto games = testing_support::read_games_from(real);  // every game, as with -a
  testing::internal::GetCapturedStderr();
  // The game indices below assume the real log yields exactly 21 games.
  ASSERT_EQ(games.size(), 21u);
  // Games 10 and 12 stopped before the server wrote its score: blue had captured 4 and 1
  // flags. Game 11 ended with the server's "red:8  blue:6".
  struct Case {
    size_t game;
    GameOutcome::Kind kind;
    int team;
    int red;
    int blue;
    GameOutcome::Source source;
  };
  const Case cases[] = {
      {10, GameOutcome::kTeam, kTeamBlue, 0, 4, GameOutcome::kCaptures},
      {11, GameOutcome::kTeam, kTeamRed, 8, 6, GameOutcome::kServerScore},
      {12, GameOutcome::kTeam, kTeamBlue, 0, 1, GameOutcome::kCaptures},
  };
  for (const Case& c : cases) {
    const GameOutcome o = game_outcome(*games[c.game]);
    EXPECT_EQ(o.kind, c.kind) << c.game;
    EXPECT_EQ(o.team, c.team) << c.game;
    EXPECT_EQ(o.red, c.red) << c.game;
    EXPECT_EQ(o.blue, c.blue) << c.game;
    EXPECT_EQ(o.source, c.source) << c.game;
  }
}

TEST(GameOutcome, RankedPlayersLeaveOutThoseWhoOnlyWaited) {
  // The waiting entry leaves 2 of the 3 tournament players ranked. In a free-for-all both players
  // count, even with no frags.
  EXPECT_EQ(ranked_player_count(*make_game(1, {{"Amy", 0, 3}, {"Wait", 0, 0}, {"Bob", 3, 0}})), 2);
  EXPECT_EQ(ranked_player_count(*make_game(0, {{"Amy", 0, 0}, {"Bob", 0, 0}})), 2);
}

}  // namespace
