/*
 * Checks that the kill-table writers produce exact HTML, byte for byte, by comparing html_of's
 * captured output with strings assembled from head, row, cell and diagonal. Each helper mirrors
 * one fragment sequence that write_kill_table or write_player_kill_table emits, so a change to a
 * writer's markup needs the matching change here. Games come from make_game and add_player;
 * per-weapon events come from game_player_push_event.
 */
#include "tables/kill_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/game_records.h"
#include "testing/mem_output.h"

namespace {

using testing_support::add_player;
using testing_support::html_of;
using testing_support::make_game;

// Counts overlapping matches, because the search restarts one byte after each hit. For example,
// "aaa" holds "aa" twice.
size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The helpers below spell these colours out as literals, so changing a constant here does not
// change what they expect.
constexpr const char* kNeutral = "#C0C0C0";
constexpr const char* kSuicide = "#FFFF00";

// Expects the neutral colour. The width is 100 / (number of players + 1), so four players give 20,
// and three players (a waiting one included) give 25.
std::string head(const char* name, int width) {
  return "<td valign=bottom align=center width=" + std::to_string(width) +
         "% bgcolor=\"#C0C0C0\">\n<small><small>" + name + "</small></small></td>";
}

// Starts with "</tr>" because write_kill_table closes the previous row before each killer row; the
// first one closes the head row.
std::string row(const char* name) {
  return std::string("</tr><tr><td align=right height=30 bgcolor=\"#C0C0C0\">\n<small>") + name +
         "</small></td>";
}

std::string cell(int count) {
  return "<td align=center>" + std::to_string(count) + "</td>";
}

// The suicide cell on the diagonal, in the suicide colour.
std::string diagonal(int count) {
  return "<td align=center bgcolor=\"#FFFF00\">" + std::to_string(count) + "</td>";
}

// A deathmatch of A, B, C and D ranked C, A, D, B; the player at position x killed the one
// at position y 10 * (x + 1) + y times (own position: suicides).
std::unique_ptr<Game> four_player_game() {
  // Frags 5, 1, 9, 3 rank the players C, A, D, B, which is positions 2, 0, 3, 1.
  auto game = make_game(0);
  const char* names[] = {"A", "B", "C", "D"};
  const int frags[] = {5, 1, 9, 3};
  for (int x = 0; x < 4; ++x) {
    GamePlayer& p = add_player(*game, names[x], frags[x]);
    // Row C (x = 2) therefore reads kills_of[2], [0], [3], [1] = 32, 30, 33, 31, with 32 on the
    // diagonal.
    for (int y = 0; y < 4; ++y)
      p.kills_of[static_cast<size_t>(y)] = 10 * (x + 1) + y;
  }
  return game;
}

TEST(KillTable, FourPlayersInRankingOrder) {
  auto game = four_player_game();
  // Every player is neutral here, so every head and row uses #C0C0C0 even though red and blue are
  // set.
  EXPECT_EQ(html_of([&](std::FILE* out) {
              write_kill_table(
                  out, *game,
                  {.red = "#FF0000", .blue = "#0000FF", .neutral = kNeutral, .suicide = kSuicide},
                  true);
            }),
            "<td> </td>\n" + head("C", 20) + head("A", 20) + head("D", 20) + head("B", 20) +
                row("C") + diagonal(32) + cell(30) + cell(33) + cell(31) +  //
                row("A") + cell(12) + diagonal(10) + cell(13) + cell(11) +  //
                row("D") + cell(42) + cell(40) + diagonal(43) + cell(41) +  //
                row("B") + cell(22) + cell(20) + cell(23) + diagonal(21) + "</tr>\n");
}

TEST(KillTable, WithoutSuicideColourTheDiagonalIsPlain) {
  auto game = four_player_game();
  std::string html =
      html_of([&](std::FILE* out) { write_kill_table(out, *game, {.neutral = kNeutral}, true); });
  // With no suicide colour, C's own count of 32 appears as a plain cell.
  EXPECT_NE(html.find(row("C") + cell(32) + cell(30) + cell(33) + cell(31)), std::string::npos)
      << html;
  // All 4 × 4 count cells are plain. The head cells start with "valign=bottom", so they do not
  // match this text.
  EXPECT_EQ(count_of(html, "<td align=center>"), 16u) << html;
}

TEST(KillTable, WaitingTournamentPlayerHasNoHeadOrRow) {
  // The test relies on "Waiting" (0 frags, no deaths) being classed as a waiting player. It still
  // counts toward the width, which is 100 / 4 = 25.
  auto game = make_game(1);
  // Winner's 2 kills of Waiting fall in a column that is not shown, so the value 2 never appears.
  add_player(*game, "Winner", 2).kills_of[1] = 2;
  add_player(*game, "Waiting", 0);
  GamePlayer& loser = add_player(*game, "Loser", -1);
  loser.deaths = 3;
  // Position 2 is Loser's own position, so this is a suicide and shows as diagonal(1).
  loser.kills_of[2] = 1;
  EXPECT_EQ(html_of([&](std::FILE* out) {
              write_kill_table(out, *game, {.neutral = kNeutral, .suicide = kSuicide}, true);
            }),
            "<td> </td>\n" + head("Winner", 25) + head("Loser", 25) + row("Winner") + diagonal(0) +
                cell(0) + row("Loser") + cell(0) + diagonal(1) + "</tr>\n");
}

TEST(KillTable, TeamColoursFollowEachPlayer) {
  struct Case {
    int game_type;
    bool was_red;
    bool was_blue;
    const char* neutral;
    const char* head;
    const char* row;
  };
  // Both team flags, or neither, give the neutral colour. With no neutral colour the attribute is
  // dropped, leaving "%>" and "height=30>". Type 0 with was_red still picks red.
  const Case cases[] = {
      {3, true, false, kNeutral, "% bgcolor=\"#FF0000\">\n<small><small>X",
       "height=30 bgcolor=\"#FF0000\">\n<small>X"},
      {4, false, true, kNeutral, "% bgcolor=\"#0000FF\">\n<small><small>X",
       "height=30 bgcolor=\"#0000FF\">\n<small>X"},
      {3, true, true, kNeutral, "% bgcolor=\"#C0C0C0\">\n<small><small>X",
       "height=30 bgcolor=\"#C0C0C0\">\n<small>X"},
      {3, true, true, nullptr, "%>\n<small><small>X", "height=30>\n<small>X"},
      {0, false, false, kNeutral, "% bgcolor=\"#C0C0C0\">\n<small><small>X",
       "height=30 bgcolor=\"#C0C0C0\">\n<small>X"},
      {0, true, false, kNeutral, "% bgcolor=\"#FF0000\">\n<small><small>X",
       "height=30 bgcolor=\"#FF0000\">\n<small>X"},
  };
  for (const Case& c : cases) {
    auto game = make_game(c.game_type);
    GamePlayer& p = add_player(*game, "X", 0);
    p.was_red = c.was_red;
    p.was_blue = c.was_blue;
    // Neutral is left unset unless the case supplies it, so the case with nullptr writes no
    // bgcolor.
    TableColors colors{.red = "#FF0000", .blue = "#0000FF", .suicide = kSuicide};
    if (c.neutral) colors.neutral = c.neutral;
    std::string html = html_of([&](std::FILE* out) { write_kill_table(out, *game, colors, true); });
    const std::string label = "type " + std::to_string(c.game_type) + " red " +
                              std::to_string(c.was_red) + " blue " + std::to_string(c.was_blue);
    EXPECT_NE(html.find(c.head), std::string::npos) << label << "\n" << html;
    EXPECT_NE(html.find(c.row), std::string::npos) << label << "\n" << html;
  }
}

TEST(PlayerName, RenderedNameOfThePosition) {
  auto game = make_game(0);
  add_player(*game, "Plain", 0);
  add_player(*game, "^4Blue<", 0);
  // Position 0 has no name and writes nothing, as do position 2 (past the end) and -1.
  game->players[0]->name.reset();
  struct Case {
    int position;
    const char* expected;
  };
  // The expected text shows render_name turning "^4" into a font element and '<' into &laquo;.
  const Case cases[] = {
      {1, "<font color=\"#0000FF\">Blue&laquo;</font>"}, {0, ""}, {2, ""}, {-1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(html_of([&](std::FILE* out) { write_player_name(out, *game, c.position, true); }),
              c.expected)
        << c.position;
}

// Ranger (position 0) killed Bones twice with the railgun and Crash once with a rocket
// splash, and died twice by their own rocket splash and once by falling.
std::unique_ptr<Game> ranger_game(int game_type = 0) {
  auto game = make_game(game_type);
  GamePlayer& ranger = add_player(*game, "Ranger", 0);
  add_player(*game, "Crash", 0).deaths = 1;
  add_player(*game, "Bones", 1).deaths = 2;
  struct Event {
    int cause;
    int victim;
  };
  // Each pair is {cause, victim position}. Ranger scores Bones twice (10) and Crash once (7), and
  // hits their own position with 7 twice and 19 once.
  const Event events[] = {{10, 2}, {7, 1}, {7, 0}, {10, 2}, {19, 0}, {7, 0}};
  for (const Event& e : events)
    game_player_push_event(ranger, e.cause, e.victim, 0, 10);
  ranger.deaths = 3;  // three kills and three deaths of their own: 0 frags
  return game;
}

// Only Rocket and Railgun have events. Cause 7 counts in the Rocket column, and cause 19 belongs
// to no column.
TEST(PlayerKillTable, OnlyTheWeaponsThePlayerUsed) {
  auto game = ranger_game();
  EXPECT_EQ(html_of([&](std::FILE* out) {
              write_player_kill_table(
                  out, *game, 0,
                  {.head = "#808080", .red = "#FF0000", .blue = "#0000FF", .neutral = kNeutral},
                  false, true);
            }),
            "<tr bgcolor=\"#808080\"><td> </td><td align=center>Rocket</td>"
            "<td align=center>Railgun</td></tr>\n"
            // Bones (1 frag) first, then Ranger and Crash (0 frags) in connecting order.
            "<tr bgcolor=\"#C0C0C0\">\n<td bgcolor=\"#808080\" align=right>Bones</td>" +
                cell(0) + cell(2) + "</tr>" +
                "<tr bgcolor=\"#C0C0C0\">\n<td bgcolor=\"#808080\" align=right>Ranger</td>" +
                cell(2) + cell(0) + "</tr>" +
                "<tr bgcolor=\"#C0C0C0\">\n<td bgcolor=\"#808080\" align=right>Crash</td>" +
                cell(1) + cell(0) + "</tr>");
}

// show_all writes all 9 labels, in kWeaponColumns order, even for unused weapons.
TEST(PlayerKillTable, ShowAllGivesNineColumns) {
  auto game = ranger_game();
  std::string html =
      html_of([&](std::FILE* out) { write_player_kill_table(out, *game, 0, {}, true, true); });
  EXPECT_EQ(html.substr(0, html.find("</tr>\n") + 6),
            "<tr>\n<td> </td><td align=center>Shotgun</td><td align=center>Gauntlet</td>"
            "<td align=center>Machinegun</td><td align=center>Grenade</td>"
            "<td align=center>Rocket</td><td align=center>Plasma</td>"
            "<td align=center>Railgun</td><td align=center>Lightning</td>"
            "<td align=center>BFG</td></tr>\n");
  EXPECT_NE(html.find("<tr>\n<td align=right>Ranger</td>" + cell(0) + cell(0) + cell(0) + cell(0) +
                      cell(2) + cell(0) + cell(0) + cell(0) + cell(0) + "</tr>"),
            std::string::npos)
      << html;
  // 9 head cells plus 3 victim rows of 9 cells each gives 36.
  EXPECT_EQ(count_of(html, "<td align=center>"), 9u + 3u * 9u) << html;
}

TEST(PlayerKillTable, SplashOnlyWeaponsAreShown) {
  struct Case {
    int cause;
    const char* head;
  };
  // Each cause alone brings up its weapon's column, whether it is the splash cause or the
  // direct-hit cause.
  const Case cases[] = {{5, "Grenade"}, {7, "Rocket"},   {9, "Plasma"},     {13, "BFG"},
                        {1, "Shotgun"}, {2, "Gauntlet"}, {3, "Machinegun"}, {11, "Lightning"}};
  for (const Case& c : cases) {
    auto game = make_game(0);
    GamePlayer& p = add_player(*game, "P", 1);
    add_player(*game, "V", 0);
    // One event against position 1, so V's row holds 1 and P's own row holds 0.
    game_player_push_event(p, c.cause, 1, 1, 5);
    std::string html =
        html_of([&](std::FILE* out) { write_player_kill_table(out, *game, 0, {}, false, true); });
    EXPECT_EQ(html, std::string("<tr>\n<td> </td><td align=center>") + c.head +
                        "</td></tr>\n<tr>\n<td align=right>P</td>" + cell(0) + "</tr>" +
                        "<tr>\n<td align=right>V</td>" + cell(1) + "</tr>")
        << c.cause;
  }
}

// Causes 0 and 19 count in no weapon column, so the head row has only the corner cell and P's row
// has no count cells.
TEST(PlayerKillTable, CausesWithoutAColumnShowNoHeads) {
  auto game = make_game(0);
  GamePlayer& p = add_player(*game, "P", -2);
  game_player_push_event(p, 0, 0, -1, 5);
  game_player_push_event(p, 19, 0, -2, 6);
  EXPECT_EQ(
      html_of([&](std::FILE* out) { write_player_kill_table(out, *game, 0, {}, false, true); }),
      "<tr>\n<td> </td></tr>\n<tr>\n<td align=right>P</td></tr>");
}

TEST(PlayerKillTable, RowsLeaveOutWaitingPlayersAndFollowTeams) {
  auto game = ranger_game(1);
  // With no deaths Crash becomes a waiting player of the tournament and gets no row.
  game->players[1]->deaths = 0;  // Crash only waited
  std::string html = html_of([&](std::FILE* out) {
    write_player_kill_table(
        out, *game, 0, {.red = "#FF0000", .blue = "#0000FF", .neutral = kNeutral}, false, true);
  });
  EXPECT_EQ(html.find("Crash"), std::string::npos) << html;

  // Ranger is red only, Crash blue only, and Bones both, so Bones falls back to neutral.
  auto teams = ranger_game(3);
  teams->players[0]->was_red = 1;
  teams->players[1]->was_blue = 1;
  teams->players[2]->was_red = 1;
  teams->players[2]->was_blue = 1;
  html = html_of([&](std::FILE* out) {
    write_player_kill_table(
        out, *teams, 0, {.red = "#FF0000", .blue = "#0000FF", .neutral = kNeutral}, false, true);
  });
  EXPECT_NE(html.find("<tr bgcolor=\"#FF0000\">\n<td align=right>Ranger</td>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<tr bgcolor=\"#0000FF\">\n<td align=right>Crash</td>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<tr bgcolor=\"#C0C0C0\">\n<td align=right>Bones</td>"), std::string::npos)
      << html;
}

// 3 equals players.size(), the first position past the end.
TEST(PlayerKillTable, PositionOutsideTheGameWritesNothing) {
  auto game = ranger_game();
  for (int position : {-1, 3, 87})
    EXPECT_EQ(html_of([&](std::FILE* out) {
                write_player_kill_table(out, *game, position, {}, true, true);
              }),
              "")
        << position;
}

}  // namespace
