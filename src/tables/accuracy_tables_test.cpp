/*
 * Tests both accuracy writers against exact HTML. html_of returns as a string what a writer prints
 * to its FILE. The Bartoszer figures serve both the single-player table and a game row, so their
 * percentages can be traced in both.
 */
#include "tables/accuracy_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "log/player_name.h"
#include "testing/mem_output.h"

namespace {

using testing_support::html_of;

// The figures of Bartoszer in a real OSP log: hits of the gauntlet without shots, and one
// weapon picked up but never fired.
std::unique_ptr<WeaponStats> bartoszer() {
  // Machinegun 23 of 152 shots gives 15.1%, and rockets 18 of 44 give 40.9%. The gauntlet has 8
  // hits and no shots.
  auto s = std::make_unique<WeaponStats>();
  s->hits[kStatGauntlet] = 8;
  s->shots[kStatMachinegun] = 152;
  s->hits[kStatMachinegun] = 23;
  s->shots[kStatRocketLauncher] = 44;
  s->hits[kStatRocketLauncher] = 18;
  s->damage_given = 3185;
  s->damage_received = 1081;
  s->armor_taken = 550;
  s->health_taken = 100;
  return s;
}

TEST(WeaponAccuracy, WeaponsUsedWithShotsHitsAndAccuracy) {
  const auto stats = bartoszer();
  TableColors colors;
  colors.head = "#111111";
  // Without show_all only the three used weapons get rows. The gauntlet row shows 0 shots, 8 hits
  // and an empty accuracy cell.
  EXPECT_EQ(
      html_of([&](std::FILE* out) { write_weapon_accuracy(out, stats.get(), colors, false); }),
      "<tr bgcolor=\"#111111\"><th>Weapon</th><th>Shots</th><th>Hits</th>"
      "<th>Accuracy</th></tr>\n"
      "<tr><td align=left>Gauntlet</td><td align=center>0</td><td align=center>8</td>"
      "<td align=center></td></tr>\n"
      "<tr><td align=left>Machinegun</td><td align=center>152</td>"
      "<td align=center>23</td><td align=center>15.1%</td></tr>\n"
      "<tr><td align=left>Rocket Launcher</td><td align=center>44</td>"
      "<td align=center>18</td><td align=center>40.9%</td></tr>\n");

  // With show_all and default colours, even an unused weapon such as BFG gets a row of zeros.
  const std::string all =
      html_of([&](std::FILE* out) { write_weapon_accuracy(out, stats.get(), {}, true); });
  EXPECT_NE(all.find("<tr><td align=left>BFG</td><td align=center>0</td><td align=center>0</td>"
                     "<td align=center></td></tr>\n"),
            std::string::npos)
      << "SHOWALL: every weapon";
  // Null figures give the head row alone, and default colours leave it without a bgcolor.
  EXPECT_EQ(html_of([](std::FILE* out) { write_weapon_accuracy(out, nullptr, {}, false); }),
            "<tr><th>Weapon</th><th>Shots</th><th>Hits</th><th>Accuracy</th></tr>\n")
      << "no figures: the head row";
}

TEST(GameAccuracy, PlayersWithFiguresInRankingOrder) {
  // Bart's 20 frags rank him above Red's 3. The third player has no weapon_stats and gets no row.
  auto game = game_new();
  for (int c = 0; c < 3; ++c)
    game_add_player(*game, c, 0);
  game->players[0]->name = "^1Red";
  game->players[0]->frags = 3;
  game->players[0]->weapon_stats = std::make_unique<WeaponStats>();
  game->players[0]->weapon_stats->shots[kStatRailgun] = 10;
  game->players[0]->weapon_stats->hits[kStatRailgun] = 5;
  game->players[1]->name = "Bart";
  game->players[1]->frags = 20;
  game->players[1]->weapon_stats = bartoszer();
  game->players[2]->name = "Left early";  // no Weapon_Stats line
  TableColors colors;
  colors.neutral = "#222222";
  // The columns are the union of both players' weapons: gauntlet, machinegun and rocket launcher
  // from Bart, railgun from Red. Bart's Acc. is 41 hits over 196 shots, 20.9%, without the
  // gauntlet; Red's is 5 of 10, 50.0%. Red's name is expected as render_name gives it with fun
  // colours.
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_accuracy(out, *game, colors, false, true); }),
            "<tr><th>Name</th><th>Acc.</th><th>Gauntlet</th><th>Machinegun</th>"
            "<th>Rocket Launcher</th><th>Railgun</th><th>Given</th><th>Recvd</th><th>Armor</th>"
            "<th>Health</th></tr>\n"
            "<tr bgcolor=\"#222222\"><td align=left>Bart</td><td align=center>20.9%</td>"
            "<td align=center>8 hits</td><td align=center>15.1%</td><td align=center>40.9%</td>"
            "<td align=center></td><td align=center>3185</td><td align=center>1081</td>"
            "<td align=center>550</td><td align=center>100</td></tr>\n"
            "<tr bgcolor=\"#222222\"><td align=left>" +
                std::string(render_name("^1Red", true)) +
                "</td><td align=center>50.0%</td><td align=center></td><td align=center></td>"
                "<td align=center></td><td align=center>50.0%</td><td align=center>0</td>"
                "<td align=center>0</td><td align=center>0</td><td align=center>0</td></tr>\n");

  // A player without figures gives no row and no weapon column, only the fixed head cells.
  auto vanilla = game_new();
  game_add_player(*vanilla, 1, 0);
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_accuracy(out, *vanilla, {}, false, true); }),
            "<tr><th>Name</th><th>Acc.</th><th>Given</th><th>Recvd</th><th>Armor</th>"
            "<th>Health</th></tr>\n");
}

TEST(GameAccuracy, TeamColoursInTeamGames) {
  auto game = game_new();
  // A blue player in this game must get colors.blue, not colors.neutral.
  game->game_type = 3;
  game_add_player(*game, 1, 0);
  GamePlayer& p = *game->players[0];
  p.was_blue = 1;
  p.weapon_stats = std::make_unique<WeaponStats>();
  TableColors colors;
  colors.blue = "#000022";
  colors.neutral = "#222222";
  const std::string html =
      html_of([&](std::FILE* out) { write_game_accuracy(out, *game, colors, false, false); });
  // An empty WeaponStats still gives a row: an empty name cell (no name set), an empty Acc. and
  // then Given at 0 directly, since no weapon column is shown.
  EXPECT_NE(html.find("\n<tr bgcolor=\"#000022\"><td align=left></td><td align=center></td>"
                      "<td align=center>0</td>"),
            std::string::npos)
      << html;
}

}  // namespace
