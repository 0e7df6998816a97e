/*
 * Tests the accuracy figures on hand-set WeaponStats and the summing of a game's entries' figures.
 */
#include "stats/accuracy.h"

#include <gtest/gtest.h>

namespace {

TEST(Accuracy, WeaponsAndAllWeaponsButTheGauntlet) {
  WeaponStats s;
  s.hits[kStatGauntlet] = 8;
  s.shots[kStatRocketLauncher] = 44;
  s.hits[kStatRocketLauncher] = 18;
  s.shots[kStatLightningGun] = 156;
  s.hits[kStatLightningGun] = 26;
  EXPECT_EQ(weapon_accuracy(s, kStatGauntlet), std::nullopt) << "hits without shots";
  EXPECT_DOUBLE_EQ(*weapon_accuracy(s, kStatRocketLauncher), 100.0 * 18 / 44);
  EXPECT_EQ(weapon_accuracy(s, kStatRailgun), std::nullopt);
  EXPECT_EQ(weapon_accuracy(s, -1), std::nullopt);
  EXPECT_EQ(weapon_accuracy(s, kStatWeapons), std::nullopt);
  // Traced: the gauntlet's 8 hits are left out, so (18 + 26) / (44 + 156) = 44 / 200 gives 22
  // percent.
  EXPECT_DOUBLE_EQ(*overall_accuracy(s), 100.0 * (18 + 26) / (44 + 156));
  EXPECT_TRUE(weapon_used(s, kStatGauntlet));
  EXPECT_FALSE(weapon_used(s, kStatRailgun));
  // All-zero figures give none, since no weapon fired.
  EXPECT_EQ(overall_accuracy(WeaponStats{}), std::nullopt);
}

TEST(Accuracy, GameSumsTheEntriesWithFigures) {
  auto game = game_new();
  EXPECT_EQ(game_weapon_stats(*game), std::nullopt);
  game_add_player(*game, 1, 0);
  game_add_player(*game, 2, 0);
  // Entries without figures, as in a log with no Weapon_Stats lines, still give none.
  EXPECT_EQ(game_weapon_stats(*game), std::nullopt) << "a vanilla game";
  game->players[0]->weapon_stats = std::make_unique<WeaponStats>();
  game->players[0]->weapon_stats->shots[kStatShotgun] = 30;
  game->players[0]->weapon_stats->damage_given = 100;
  game->players[1]->weapon_stats = std::make_unique<WeaponStats>();
  game->players[1]->weapon_stats->shots[kStatShotgun] = 12;
  game->players[1]->weapon_stats->damage_given = 50;
  const std::optional<WeaponStats> sum = game_weapon_stats(*game);
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->shots[kStatShotgun], 42);
  // damage_given is summed along with the weapon rows: 100 + 50.
  EXPECT_EQ(sum->damage_given, 150);
}

}  // namespace
