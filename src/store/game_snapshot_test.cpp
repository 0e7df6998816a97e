#include "store/game_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/memory_count.h"
#include "testing/game_dump.h"
#include "testing/log_text.h"
#include "testing/sample_logs.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A game made from its snapshot is the game it was taken of: every figure (the derived
// ones too), the memory it counts, and the snapshot it gives in turn. Generated games of
// every kind, and the real vanilla and OSP logs (weapon statistics, dates).
TEST(GameSnapshot, GivesBackTheGameItWasTakenOf) {
  std::vector<std::string> logs = {testing_support::generated_log(
      "--seed 8 --games 10 --players 2-12 --drop 20 --cutoff 20 --bots 30 --types dm,tdm,ctf")};
  for (const char* name : {"real-ioq3-deathmatch.log", "osp-ffa.log", "osp-warmups.log"}) {
    const fs::path path = fs::path(KORVANE_SOURCE_DIR) / ".." / "shared" / "logs" / name;
    if (fs::exists(path)) logs.push_back(testing_support::read_file(path));
  }
  zel_cstack_ptr formula(formula_compile("F-((D/2)+(S))"));
  int games = 0;
  for (const std::string& log : logs) {
    for (auto& game : testing_support::read_games_from(log)) {
      for (auto& player : game->players)
        derive_player_figures(*player, formula.get());
      const std::string snapshot = game_snapshot(*game);
      const std::unique_ptr<Game> back = game_from_snapshot(snapshot);
      ASSERT_TRUE(back) << games;
      // The run sets the date (and the index) of a game it shows.
      back->date = game->date;
      EXPECT_EQ(testing_support::game_dump(*back), testing_support::game_dump(*game)) << games;
      EXPECT_EQ(game_mem(*back), game_mem(*game)) << games;
      EXPECT_EQ(game_snapshot(*back), snapshot) << games;
      ++games;
    }
  }
  EXPECT_GT(games, 10);
}

// Bytes that are no whole snapshot give no game: cut anywhere, longer, or of another format.
TEST(GameSnapshot, RefusesWhatIsNoWholeSnapshot) {
  const std::unique_ptr<Game> game = testing_support::read_one_game(
      testing_support::generated_log("--seed 3 --games 1 --players 4-4 --types ctf"));
  ASSERT_TRUE(game);
  const std::string snapshot = game_snapshot(*game);
  for (size_t cut = 0; cut < snapshot.size(); ++cut)
    EXPECT_FALSE(game_from_snapshot(snapshot.substr(0, cut))) << cut;
  EXPECT_FALSE(game_from_snapshot(snapshot + '\0'));
  std::string other = snapshot;
  other[0] = 2;
  EXPECT_FALSE(game_from_snapshot(other));
}

}  // namespace
