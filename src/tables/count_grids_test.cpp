/*
 * Tests the grids of label and count pairs for weapons (causes) and items, for single count arrays
 * and summed over the games of a GameList. Expected HTML is built with pair, which reproduces one
 * label and number cell pair with its widths, and labels_of pulls the label order back out of
 * written HTML. The cases trace the width arithmetic, the row breaks, the text written for an
 * empty grid, and the highest-first, then-by-label order.
 */
#include "tables/count_grids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testing/mem_output.h"

namespace {

// Indexes into the count arrays, whose labels appear in the expected HTML as "Shotgun", "Rocket",
// "Railgun", "Shells", "Health" and "Quad-Damage".
constexpr int kShotgun = 1, kRocket = 6, kRailgun = 10;
constexpr int kShells = 1, kHealth = 16, kQuad = 24;

// Label width and number width are both percentages; the label takes the pair's share of 100 minus
// the number width.
std::string pair(int label_width, const char* label, int number_width, int count) {
  return "<td width=" + std::to_string(label_width) + "%>" + label +
         "</td><td width=" + std::to_string(number_width) + "%>" + std::to_string(count) +
         "</td>\n";
}

// The labels of the cells of a grid, in the order written.
std::vector<std::string> labels_of(const std::string& html) {
  // Cells alternate between label and number, and both open with "%>". Each loop step takes one
  // label up to its "</td>" and then jumps past the number cell's "%>", so numbers are never
  // collected.
  std::vector<std::string> labels;
  size_t at = 0;
  while ((at = html.find("%>", at)) != std::string::npos) {
    size_t end = html.find("</td>", at);
    labels.push_back(html.substr(at + 2, end - at - 2));
    at = html.find("%>", end);  // skip the number cell
    if (at == std::string::npos) break;
    at += 2;
  }
  return labels;
}

// Sets three kill counts of a fresh game; the other causes keep the counts game_new gives them.
std::unique_ptr<Game> game_with_kills(int railgun, int rocket, int shotgun) {
  auto game = game_new();
  game->kills_by_cause[kRailgun] = railgun;
  game->kills_by_cause[kRocket] = rocket;
  game->kills_by_cause[kShotgun] = shotgun;
  return game;
}

// Widths trace as 100 / pairs per row minus the number width: COLS=2 gives 50 − 8 = 42, no COLS
// gives 3 pairs and 33 − 8 = 25, COLS=0 gives 1 pair and 92. The all-games grids use number width
// 5, so COLS=4 gives 20. When the last pair fills a row, the row break is written before the
// closing "</tr>\n", leaving an empty row.
TEST(CountGrids, GridsByWriterAndColumns) {
  CauseCounts kills{};
  kills[kRailgun] = 5;
  kills[kRocket] = 5;
  kills[kShotgun] = 2;
  CauseCounts none{};
  ItemCounts no_items{};
  GameList games;
  // Summed over both games, railgun is 3 + 2 = 5, rocket 5 and shotgun 2, the same counts as kills
  // above.
  games.push_back(game_with_kills(3, 5, 0));
  games.push_back(game_with_kills(2, 0, 2));
  auto player = game_player_new();
  player->items[kShells] = 4;
  player->items[kHealth] = 1;
  games[1]->players.push_back(std::move(player));

  struct Case {
    const char* what;
    std::function<void(std::FILE*)> write;
    std::string html;
  };
  // The nothing text is written even with SHOWALL, because an empty grid is checked before
  // show_all is looked at. The all-games grids have no nothing text, so an all-zero sum writes
  // just the closing "</tr>\n".
  const Case cases[] = {
      {"COLS=2: equal counts by label, a row break after two pairs",
       [&](std::FILE* f) { write_cause_table(f, kills, 2, false); },
       pair(42, "Railgun", 8, 5) + pair(42, "Rocket", 8, 5) + "</tr><tr>\n" +
           pair(42, "Shotgun", 8, 2) + "</tr>\n"},
      {"no COLS: three pairs a row, ending in an empty row",
       [&](std::FILE* f) { write_cause_table(f, kills, -1, false); },
       pair(25, "Railgun", 8, 5) + pair(25, "Rocket", 8, 5) + pair(25, "Shotgun", 8, 2) +
           "</tr><tr>\n</tr>\n"},
      {"COLS=0 counts as one pair a row",
       [&](std::FILE* f) { write_cause_table(f, kills, 0, false); },
       pair(92, "Railgun", 8, 5) + "</tr><tr>\n" + pair(92, "Rocket", 8, 5) + "</tr><tr>\n" +
           pair(92, "Shotgun", 8, 2) + "</tr><tr>\n</tr>\n"},
      {"nothing killed", [&](std::FILE* f) { write_cause_table(f, none, 2, false); },
       "no weapon used"},
      {"nothing killed, SHOWALL", [&](std::FILE* f) { write_cause_table(f, none, 2, true); },
       "no weapon used"},
      {"nothing picked up", [&](std::FILE* f) { write_item_table(f, no_items, -1, false); },
       "No pickups during battle"},
      {"nothing picked up, SHOWALL", [&](std::FILE* f) { write_item_table(f, no_items, -1, true); },
       "No pickups during battle"},
      {"all games, COLS=4: the games' kills added up, widths 20 and 5",
       [&](std::FILE* f) {
         write_all_games_cause_table(f, games, &Game::kills_by_cause, 4, false);
       },
       pair(20, "Railgun", 5, 5) + pair(20, "Rocket", 5, 5) + pair(20, "Shotgun", 5, 2) +
           "</tr>\n"},
      {"all games, COLS=0",
       [&](std::FILE* f) {
         write_all_games_cause_table(f, games, &Game::kills_by_cause, 0, false);
       },
       pair(95, "Railgun", 5, 5) + "</tr><tr>\n" + pair(95, "Rocket", 5, 5) + "</tr><tr>\n" +
           pair(95, "Shotgun", 5, 2) + "</tr><tr>\n</tr>\n"},
      {"all games, the selected array",
       [&](std::FILE* f) {
         write_all_games_cause_table(f, games, &Game::suicides_by_cause, 4, false);
       },
       "</tr>\n"},
      {"all games items: the players' pickups, the other row break",
       [&](std::FILE* f) { write_all_games_item_table(f, games, 1, false); },
       pair(95, "Shells", 5, 4) + "</tr>\n<tr>" + pair(95, "Health", 5, 1) + "</tr>\n<tr>" +
           "</tr>\n"},
      {"all games without games",
       [&](std::FILE* f) { write_all_games_item_table(f, {}, 3, false); }, "</tr>\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testing_support::html_of(c.write), c.html) << c.what;
}

// Health 9 comes first, then Quad-Damage and Shells tie at 4 and follow in label order. The 27
// zero counts follow, also in byte order. The 30 pairs fill ten rows of three.
TEST(CountGrids, ShowAllListsEveryItemZeroCountsByLabel) {
  ItemCounts items{};
  items[kShells] = 4;
  items[kQuad] = 4;
  items[kHealth] = 9;
  std::string html =
      testing_support::html_of([&](std::FILE* f) { write_item_table(f, items, 3, true); });
  const std::vector<std::string> expected = {
      "Health",           "Quad-Damage",      "Shells",
      "Armor shard",      "BFG 2K",           "BFG-Ammo",
      "Body Armor",       "Bullets",          "Cells",
      "Combat Armor",     "Enviro Suit",      "Flight-Item",
      "GrenadeLauncher",  "Grenades",         "Haste",
      "Health Mega",      "Health large",     "Health small",
      "Holdable Medikit", "Holdable TPorter", "Invisibility",
      "Light-ammo",       "Lightning Gun",    "Plasmagun",
      "Railgun",          "Regeneration",     "RocketLauncher",
      "Rockets",          "Shotgun",          "Slugs",
  };
  EXPECT_EQ(labels_of(html), expected);
  EXPECT_NE(html.find(pair(25, "Slugs", 8, 0)), std::string::npos);
  EXPECT_TRUE(html.ends_with("</tr><tr>\n</tr>\n")) << "30 pairs fill ten rows of three";
}

// With SHOWALL every one of the cause indexes is listed. The count above zero comes first, then
// the zeros in byte order, so numeral labels come before letters. The one negative count comes
// last.
TEST(CountGrids, ShowAllListsEveryCause) {
  CauseCounts causes{};
  causes[kRocket] = 1;
  causes[20] = -1;  // below zero sorts after the zero counts
  std::string html =
      testing_support::html_of([&](std::FILE* f) { write_cause_table(f, causes, 3, true); });
  const std::vector<std::string> expected = {
      "Rocket",
      "0",
      "14",
      "15",
      "21",
      "BFG",
      "BFG Splash",
      "Crush",
      "Falling",
      "Gauntlet",
      "Grenade",
      "Grenade Splash",
      "Lava",
      "Lightning",
      "Machinegun",
      "Plasma",
      "Plasma Splash",
      "Railgun",
      "Rocket Splash",
      "Shotgun",
      "Telefrag",
      "Trigger_Hurt",
      "Suicide",
  };
  EXPECT_EQ(labels_of(html), expected);
  EXPECT_EQ(testing_support::html_of([&](std::FILE* f) { write_cause_table(f, causes, 3, false); }),
            pair(25, "Rocket", 8, 1) + "</tr>\n")
      << "without SHOWALL the grid stops at the first count of 0 or less";
}

// Railgun 7 leads, and Rocket and Shotgun tie at 2 in label order. Index 0 is the first zero-count
// cause in label order. The order always covers every index, 23 causes and 30 items, counted or
// not.
TEST(CountGrids, OrdersAreHighestFirstThenByLabel) {
  CauseCounts causes{};
  causes[kShotgun] = 2;
  causes[kRailgun] = 7;
  causes[kRocket] = 2;
  std::vector<int> order = order_causes(causes);
  ASSERT_EQ(order.size(), 23u);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4),
            (std::vector<int>{kRailgun, kRocket, kShotgun, 0}));

  ItemCounts items{};
  std::vector<int> item_order = order_items(items);
  ASSERT_EQ(item_order.size(), 30u);
  EXPECT_EQ(item_order.front(), 19) << "\"Armor shard\" comes first in byte order";
  EXPECT_EQ(item_order.back(), 4) << "\"Slugs\" comes last";
}

}  // namespace
