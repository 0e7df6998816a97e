/*
 * Tests merging players over games by exact name, the summing of Weapon_Stats figures, growth to
 * thousands of names, and also the derived lifetime and effectiveness figures and the memory
 * counts of game and player records.
 */
#include "stats/all_games.h"

#include <gtest/gtest.h>

#include <string>

#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/memory_count.h"
#include "testing/site_fixture.h"

namespace {

// Adds an entry and sets its name (left unset for null), frags and skill; skill defaults to -1,
// which marks a human.
GamePlayer& add(Game& game, const char* name, int frags, int skill = -1) {
  int i = game_add_player(game, game.player_count, 0);
  GamePlayer& p = *game.players[static_cast<size_t>(i)];
  if (name) p.name = name;
  p.frags = frags;
  p.skill = skill;
  return p;
}

TEST(AllGames, MergesPlayersByExactName) {
  auto g1 = game_new(), g2 = game_new(), g3 = game_new();
  add(*g1, "A", 10).items[3] = 2;
  add(*g1, "Bot_[4]", 1, 4);
  add(*g2, "a", 2);
  add(*g2, "Bot_[2]", 1, 2);
  add(*g3, "A", 5).kills_by_cause[6] = 4;
  // Both entries of the name count, so "A" has 3 games from two games.
  add(*g3, "A", 1);  // the same client reconnected
  add(*g3, nullptr, -3);
  g1->kills = 7;
  g3->duration = 100;

  auto totals = all_games_new();
  for (auto* g : {g1.get(), g2.get(), g3.get()})
    EXPECT_TRUE(all_games_add_game(totals.get(), g));
  EXPECT_FALSE(all_games_add_game(nullptr, g1.get()));
  EXPECT_FALSE(all_games_add_game(totals.get(), nullptr));

  // "A" and "a" are separate records, in order of first appearance.
  ASSERT_EQ(totals->player_count, 4);
  const char* names[] = {"A", "Bot_[4]", "a", "Bot_[2]"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(totals->players[i]->name, names[i]);
  const AllGamesPlayer& a = *totals->players[0];
  // Traced: 10 from g1, then 5 + 1 from g3's two "A" entries.
  EXPECT_EQ(a.frags, 16);
  EXPECT_EQ(a.games, 3);
  EXPECT_EQ(a.items[3], 2);
  EXPECT_EQ(a.kills_by_cause[6], 4);
  // The Bot_[4] record has the skill of its entry, 4.
  EXPECT_EQ(totals->players[1]->skill, 4);
  EXPECT_EQ(totals->games, 3);
  EXPECT_EQ(totals->kills, 7);
  EXPECT_EQ(totals->duration, 100);
  // The nameless entry's -3 frags count in the totals, though it has no record.
  EXPECT_EQ(totals->frags, 10 + 1 + 2 + 1 + 5 + 1 - 3) << "nameless entries count in the totals";
  EXPECT_EQ(totals->kills_by_cause[6], 4);
}

// Players are the same only when their names are the same bytes: names that differ in a
// byte from 128 up, or in a '/' against a '_', are players of their own, each with their
// frags, over all games.
TEST(AllGames, NamesThatDifferInAnyByteArePlayersOfTheirOwn) {
  // Names differ in bytes from 128 up or in '/' against '_'.
  const char* const names[] = {"J\xc3\xb6rg", "J\xc3\xbcrg", "J\xf6rg", "a/b", "a_b"};
  std::string log;
  for (int game = 0; game < 2; ++game) {
    log += " 0:00 InitGame: \\g_gametype\\0\\mapname\\q3dm17\n";
    for (int i = 0; i < 5; ++i) {
      log += " 0:01 ClientConnect: " + std::to_string(i) + "\n";
      log += " 0:01 ClientUserinfoChanged: " + std::to_string(i) + " n\\" + names[i] + "\n";
    }
    // Player i frags i times a game.
    for (int i = 0; i < 5; ++i) {
      // Player i kills the next player round i times each game, and never itself, so over the two
      // games it expects 2 * i frags.
      for (int k = 0; k < i; ++k)
        log += " 0:10 Kill: " + std::to_string(i) + " " + std::to_string((i + 1) % 5) + " 10: x\n";
    }
    log += " 1:00 Exit: Fraglimit hit.\n 1:01 ShutdownGame:\n";
  }
  const testing_support::SiteFixture site(log);
  ASSERT_EQ(site.totals->player_count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(site.totals->players[i]->name, names[i]) << i;
    EXPECT_EQ(site.totals->players[i]->frags, 2 * i) << names[i];
  }
}

// Weapon_Stats figures with shots s on the railgun and damage given d.
std::unique_ptr<WeaponStats> stats(int64_t s, int64_t d) {
  auto w = std::make_unique<WeaponStats>();
  w->shots[kStatRailgun] = s;
  w->hits[kStatRailgun] = s / 2;
  w->damage_given = d;
  return w;
}

TEST(AllGames, WeaponStatsAreSummedWhereThereAreAny) {
  auto g1 = game_new(), g2 = game_new();
  // Two damage figures of 2147483647 sum past the int32 range, which the int64 figures must hold.
  add(*g1, "A", 1).weapon_stats = stats(10, 2147483647);
  add(*g1, "B", 1);
  add(*g2, "A", 1).weapon_stats = stats(4, 2147483647);
  // A nameless entry's figures count only in the totals: 10 + 4 + 6 railgun shots.
  add(*g2, nullptr, 0).weapon_stats = stats(6, 5);

  auto totals = all_games_new();
  ASSERT_TRUE(all_games_add_game(totals.get(), g1.get()));
  ASSERT_TRUE(all_games_add_game(totals.get(), g2.get()));
  const AllGamesPlayer& a = *totals->players[0];
  ASSERT_NE(a.weapon_stats, nullptr);
  EXPECT_EQ(a.weapon_stats->shots[kStatRailgun], 14);
  EXPECT_EQ(a.weapon_stats->hits[kStatRailgun], 7);
  EXPECT_EQ(a.weapon_stats->damage_given, int64_t{2147483647} * 2) << "no overflow";
  EXPECT_EQ(totals->players[1]->weapon_stats, nullptr) << "B has no figures";
  ASSERT_NE(totals->weapon_stats, nullptr);
  EXPECT_EQ(totals->weapon_stats->shots[kStatRailgun], 20) << "nameless entries count too";

  auto vanilla = all_games_new();
  // A game without entries still adds, and leaves the totals' figures null.
  ASSERT_TRUE(all_games_add_game(vanilla.get(), game_new().get()));
  EXPECT_EQ(vanilla->weapon_stats, nullptr);
}

// 40 rounds of 80 new names each give 3200 records; clearing players and player_count lets one
// game be reused.
TEST(AllGames, ThousandsOfNamesGrowTheList) {
  auto game = game_new();
  auto totals = all_games_new();
  for (int round = 0; round < 40; ++round) {
    game->players.clear();
    game->player_count = 0;
    for (int i = 0; i < 80; ++i)
      add(*game, std::to_string(round * 80 + i).c_str(), 1);
    ASSERT_TRUE(all_games_add_game(totals.get(), game.get()));
  }
  EXPECT_EQ(totals->player_count, 3200);
  EXPECT_EQ(totals->players[3199]->name, "3199");
}

TEST(DerivedFigures, AverageLifetimeAndEffectiveness) {
  zel_cstack_ptr formula(formula_compile("F-((D/2)+(S))"));
  GamePlayer p;
  p.play_time = 600;
  p.deaths = 4;
  p.frags = 10;
  derive_player_figures(p, formula.get());
  // 600 play time over 4 deaths gives 150.
  EXPECT_DOUBLE_EQ(p.avg_lifetime, 150.0);
  EXPECT_DOUBLE_EQ(p.effectiveness, 8.0);
  AllGamesPlayer a;
  a.play_time = 600;
  derive_player_figures(a, formula.get());
  // With no deaths the expected lifetime is the whole play time, 600, not a division by zero.
  EXPECT_DOUBLE_EQ(a.avg_lifetime, 600.0);
  EXPECT_DOUBLE_EQ(a.effectiveness, 0.0);
}

TEST(MemoryCount, RecordsTextsAndSeries) {
  auto game = game_new();
  const int64_t series4 = zel_iarray_mem(game->score_values[0].get());
  // A new game counts its own size plus twelve series, each as large as score_values[0].
  EXPECT_EQ(game_mem(*game), static_cast<int64_t>(sizeof(Game)) + 12 * series4);

  auto p = game_player_new();
  p->name = "Bot_[4]";
  p->raw_name = "Bot";
  const int64_t series1 = zel_iarray_mem(p->event_times.get());
  // Each text counts its length plus one byte: "Bot_[4]" 8, "Bot" 4; the player has four series.
  EXPECT_EQ(game_player_mem(*p), static_cast<int64_t>(sizeof(GamePlayer)) + 8 + 4 + 4 * series1);

  game->map_name = "q3dm17";
  game_add_player(*game, 1, 0);
  // "q3dm17" adds 7, and the added entry adds a pointer and its own count.
  EXPECT_EQ(game_mem(*game), static_cast<int64_t>(sizeof(Game)) + 7 + 12 * series4 +
                                 static_cast<int64_t>(sizeof(void*)) +
                                 game_player_mem(*game->players[0]));
  AllGamesPlayer a;
  a.name = "A";
  EXPECT_EQ(all_games_player_mem(a), static_cast<int64_t>(sizeof(AllGamesPlayer)) + 2);

  // Weapon_Stats figures count where an OSP log gave them.
  const int64_t before = game_player_mem(*p);
  p->weapon_stats = std::make_unique<WeaponStats>();
  // Figures add the size of one WeaponStats, for game entries and player records alike.
  EXPECT_EQ(game_player_mem(*p), before + static_cast<int64_t>(sizeof(WeaponStats)));
  a.weapon_stats = std::make_unique<WeaponStats>();
  EXPECT_EQ(all_games_player_mem(a),
            static_cast<int64_t>(sizeof(AllGamesPlayer) + sizeof(WeaponStats)) + 2);
}

}  // namespace
