/*
 * Pins write_player_ranking's HTML byte for byte, and the player pages it queues. It covers the
 * columns of each game type, ranking order, place numbers in file names, name colours, row colours
 * and the time and frags-per-hour cells. Each case builds a game with make_game and add_player,
 * writes it through ranking_of into a memory stream, then compares whole strings or searches for
 * substrings. Red and blue are always set; neutral and head are set only when a case passes them.
 */
#include "tables/player_ranking.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/game_records.h"
#include "testing/mem_output.h"

namespace {

using testing_support::add_player;
using testing_support::html_of;
using testing_support::make_game;

// Chart colours of the first three ranking places (those of the default palette).
const std::vector<std::string> kPlaceColors = {"ff0000", "00ff00", "0000ff"};
// Empty, so no ranking place has a chart colour; a name gets a font element only from its own
// colour codes.
const std::vector<std::string> kNoPlaceColors;

// Writes the ranking with red #FF0000, blue #0000FF and fun_colors on. A null neutral or head
// leaves that colour none, so the writer writes no bgcolor for it.
std::string ranking_of(const Game& game, PageQueue& queue,
                       const std::vector<std::string>& place_colors, const char* neutral = nullptr,
                       const char* head = nullptr) {
  TableColors colors{.red = "#FF0000", .blue = "#0000FF"};
  if (neutral) colors.neutral = neutral;
  if (head) colors.head = head;
  return html_of(
      [&](std::FILE* out) { write_player_ranking(out, game, queue, colors, place_colors, true); });
}

// Every figure has a distinct value, so each cell shows which field it comes from. The name takes
// the first place colour, written with a leading '#'.
TEST(PlayerRanking, OneRowWithEveryFigure) {
  auto game = make_game(0, 3);
  GamePlayer& p = add_player(*game, "Anarki", 12);
  p.handicap = 100;
  p.ping = 48;
  p.play_time = 605;
  p.kills = 14;
  // Type 0 has no TKills column, so 9 must not appear in the row.
  p.team_kills = 9;
  p.deaths = 7;
  p.suicides = 2;
  p.item_pickups = 33;
  p.avg_lifetime = 86.4286;
  p.effectiveness = 8.5;
  // Only type 4 has a Score column, so 99 is absent from this deathmatch row.
  p.score = 99;
  PageQueue queue;
  // Game index 3 and ranking place 0 give 03_00.html. The time is 605 s = 10:05, and FPH is 12 ×
  // 3600 / 605 = 71.40. TTL 86.4286 rounds to 86.43, and the row is neutral because it is a
  // deathmatch.
  EXPECT_EQ(ranking_of(*game, queue, kPlaceColors, "#C0C0C0", "#808080"),
            "<tr bgcolor=\"#808080\"><th>Name</th><th>Handic.</th><th>Ping</th>"
            "<th>Time</th><th>Kills</th><th>Deaths</th><th>Suic.</th><th>Pickups</th>"
            "<th>TTL</th><th>Frags</th><th>FPH</th><th>Eff.</th></tr>\n"
            "<tr bgcolor=\"#C0C0C0\">\n"
            "<td align=center><a href=\"03_00.html\"><font color=\"#ff0000\">Anarki</font>"
            "</a></td>\n"
            "<td align=center>100</td>\n"
            "<td align=center>48</td>\n"
            "<td align=center>10:05</td>\n"
            "<td align=center>14</td>\n"
            "<td align=center>7</td>\n"
            "<td align=center>2</td><td align=center>33</td><td align=center>86.43</td>\n"
            "<td align=center>12</td>\n"
            "<td align=center>71.40</td>\n"
            "<td align=center>8.50</td>\n"
            "</tr>\n");
  // The output name follows ranking place, while PLAYERID follows the player's position in the
  // game. GAMEID is padded to four digits and PLAYERID to three.
  ASSERT_EQ(queue.pages.size(), 1u);
  EXPECT_EQ(queue.pages[0].template_name, "sp_player.html");
  EXPECT_EQ(queue.pages[0].output_name, "03_00.html");
  EXPECT_EQ(queue.pages[0].params, "<GAMEID=0003 PLAYERID=000>");
}

// The head rows differ by type: type 3 adds TKills after Kills, and type 4 also adds a closing
// Score head cell, followed by a newline before </tr>.
TEST(PlayerRanking, ColumnsByGameType) {
  struct Case {
    int game_type;
    const char* head;
    const char* figures;  // from Kills to Deaths, and the end of the row
  };
  const Case cases[] = {
      {0,
       "<tr><th>Name</th><th>Handic.</th><th>Ping</th><th>Time</th><th>Kills</th>"
       "<th>Deaths</th><th>Suic.</th><th>Pickups</th><th>TTL</th><th>Frags</th><th>FPH</th>"
       "<th>Eff.</th></tr>\n",
       "<td align=center>4</td>\n<td align=center>6</td>\n"},
      {3,
       "<tr><th>Name</th><th>Handic.</th><th>Ping</th><th>Time</th><th>Kills</th>"
       "<th>TKills</th><th>Deaths</th><th>Suic.</th><th>Pickups</th><th>TTL</th><th>Frags</th>"
       "<th>FPH</th><th>Eff.</th></tr>\n",
       "<td align=center>4</td>\n<td align=center>5</td>\n<td align=center>6</td>\n"},
      {4,
       "<tr><th>Name</th><th>Handic.</th><th>Ping</th><th>Time</th><th>Kills</th>"
       "<th>TKills</th><th>Deaths</th><th>Suic.</th><th>Pickups</th><th>TTL</th><th>Frags</th>"
       "<th>FPH</th><th>Eff.</th><th>Score</th>\n</tr>\n",
       "<td align=center>4</td>\n<td align=center>5</td>\n<td align=center>6</td>\n"},
  };
  for (const Case& c : cases) {
    auto game = make_game(c.game_type);
    GamePlayer& p = add_player(*game, "Visor", 1);
    p.kills = 4;
    p.team_kills = 5;
    p.deaths = 6;
    p.score = 77;
    PageQueue queue;
    std::string html = ranking_of(*game, queue, kNoPlaceColors);
    // No head colour is given, so the head row starts the output and a prefix compare checks it.
    EXPECT_EQ(html.substr(0, std::string(c.head).size()), c.head) << c.game_type;
    // add_player's 600 seconds give the 10:00 cell. The figures must follow it directly, so a
    // TKills cell of 5 sits between Kills and Deaths only in types 3 and 4.
    EXPECT_NE(html.find(std::string("<td align=center>10:00</td>\n") + c.figures),
              std::string::npos)
        << c.game_type << "\n"
        << html;
    // Score 77 closes the row only in type 4; other types write no score cell.
    const bool score_cell = html.find("<td align=center>77</td>\n</tr>\n") != std::string::npos;
    EXPECT_EQ(score_cell, c.game_type == 4) << c.game_type << "\n" << html;
  }
}

// With frags 5, 9 and 5, B ranks first and A stays before C, so equal frags keep the order of
// addition.
TEST(PlayerRanking, BestFraggerFirstWithPlacesAndPositions) {
  auto game = make_game(0, 7);
  add_player(*game, "A", 5);
  add_player(*game, "B", 9);
  add_player(*game, "C", 5);
  PageQueue queue;
  std::string html = ranking_of(*game, queue, kNoPlaceColors);
  // File names follow ranking place (07_00 for B), but PLAYERID follows the order in which the
  // players were added (B is 001).
  const size_t b = html.find("<a href=\"07_00.html\">B</a>");
  const size_t a = html.find("<a href=\"07_01.html\">A</a>");
  const size_t c = html.find("<a href=\"07_02.html\">C</a>");
  ASSERT_NE(c, std::string::npos) << html;
  EXPECT_LT(b, a);
  EXPECT_LT(a, c);
  struct Page {
    const char* output;
    const char* params;
  };
  const Page pages[] = {{"07_00.html", "<GAMEID=0007 PLAYERID=001>"},
                        {"07_01.html", "<GAMEID=0007 PLAYERID=000>"},
                        {"07_02.html", "<GAMEID=0007 PLAYERID=002>"}};
  // One page is queued per row, in ranking order.
  ASSERT_EQ(queue.pages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(queue.pages[i].template_name, "sp_player.html") << i;
    EXPECT_EQ(queue.pages[i].output_name, pages[i].output) << i;
    EXPECT_EQ(queue.pages[i].params, pages[i].params) << i;
  }
}

// In a tournament (type 1), a player with no frags, deaths or pickups gets no row but still uses
// up a place. With Winner 3, Waiting 0 and Loser -1, Loser is place 2 and takes the third chart
// colour, 0000ff, and page 02_02. Only two pages are queued.
TEST(PlayerRanking, WaitingTournamentPlayerUsesUpTheirPlace) {
  auto game = make_game(1, 2);
  add_player(*game, "Winner", 3);
  add_player(*game, "Waiting", 0);
  GamePlayer& loser = add_player(*game, "Loser", -1);
  // Four deaths give Loser a row despite the negative frags.
  loser.deaths = 4;
  PageQueue queue;
  std::string html = ranking_of(*game, queue, kPlaceColors);
  EXPECT_NE(html.find("<a href=\"02_00.html\"><font color=\"#ff0000\">Winner</font></a>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<a href=\"02_02.html\"><font color=\"#0000ff\">Loser</font></a>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("Waiting"), std::string::npos) << html;
  EXPECT_EQ(html.find("02_01.html"), std::string::npos) << html;
  ASSERT_EQ(queue.pages.size(), 2u);
  EXPECT_EQ(queue.pages[1].output_name, "02_02.html");
  EXPECT_EQ(queue.pages[1].params, "<GAMEID=0002 PLAYERID=002>");

  // Outside a tournament a player without frags, deaths or pickups has a row.
  game->game_type = 0;
  // A new queue, because the first one already holds the tournament's two pages.
  PageQueue dm_queue;
  EXPECT_NE(ranking_of(*game, dm_queue, kNoPlaceColors).find("Waiting"), std::string::npos);
  EXPECT_EQ(dm_queue.pages.size(), 3u);
}

// There is neither a chart colour nor a colour code in the name, so the link holds the bare name.
TEST(PlayerRanking, NoColorsWritesNoFontElement) {
  auto game = make_game(0);
  add_player(*game, "Sarge", 1);
  PageQueue queue;
  std::string html = ranking_of(*game, queue, kNoPlaceColors);
  EXPECT_NE(html.find("<td align=center><a href=\"00_00.html\">Sarge</a></td>\n"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<font"), std::string::npos) << html;
}

// With fun_colors on, the code ^1 becomes a font element of #FF0000, and the angle brackets are
// written as &laquo; and &raquo; rather than as markup.
TEST(PlayerRanking, NamesAreRendered) {
  auto game = make_game(0);
  add_player(*game, "^1<b>", 1);
  PageQueue queue;
  std::string html = ranking_of(*game, queue, kNoPlaceColors);
  EXPECT_NE(html.find("<a href=\"00_00.html\"><font color=\"#FF0000\">&laquo;b&raquo;</font></a>"),
            std::string::npos)
      << html;
}

// In team games (3 and 4), a row is red or blue only for a player who was on just that team; both
// or neither gives neutral. A deathmatch row is neutral whatever the team flags say, and without
// neutral there is no bgcolor. Team rows open <td at once, while deathmatch rows with a bgcolor
// put a newline first.
TEST(PlayerRanking, RowColours) {
  struct Case {
    const char* name;
    int game_type;
    bool was_red;
    bool was_blue;
    const char* neutral;
    const char* row_start;
  };
  const Case cases[] = {
      {"red only", 3, true, false, "#C0C0C0", "<tr bgcolor=\"#FF0000\"><td align=center>"},
      {"blue only", 3, false, true, "#C0C0C0", "<tr bgcolor=\"#0000FF\"><td align=center>"},
      {"both teams", 4, true, true, "#C0C0C0", "<tr bgcolor=\"#C0C0C0\"><td align=center>"},
      {"no team", 3, false, false, "#C0C0C0", "<tr bgcolor=\"#C0C0C0\"><td align=center>"},
      {"both teams, no NEUTRALC", 3, true, true, nullptr, "</tr>\n<tr><td align=center>"},
      {"deathmatch", 0, true, false, "#C0C0C0", "<tr bgcolor=\"#C0C0C0\">\n<td align=center>"},
      {"deathmatch, no NEUTRALC", 0, true, false, nullptr, "</tr>\n<tr><td align=center>"},
  };
  for (const Case& c : cases) {
    auto game = make_game(c.game_type);
    GamePlayer& p = add_player(*game, "Doom", 1);
    p.was_red = c.was_red;
    p.was_blue = c.was_blue;
    PageQueue queue;
    std::string html = ranking_of(*game, queue, kNoPlaceColors, c.neutral);
    EXPECT_NE(html.find(c.row_start), std::string::npos) << c.name << "\n" << html;
  }

  // Empty TableColors has no head, team or neutral colour, so no bgcolor appears anywhere, even
  // for a red player.
  auto plain = make_game(3);
  add_player(*plain, "Doom", 1).was_red = 1;
  PageQueue queue;
  std::string html =
      html_of([&](std::FILE* out) { write_player_ranking(out, *plain, queue, {}, {}, true); });
  EXPECT_EQ(html.find("bgcolor"), std::string::npos) << html;
}

// Time is minutes:seconds, and FPH is frags × 3600 / play_time with two decimals. 65 s and 3 frags
// give 1:05 and 166.15; 1800 s and 45 frags give 30:00 and 90.00; zero play time gives 0:00 and
// 0.00.
TEST(PlayerRanking, TimeAndFragsPerHour) {
  struct Case {
    int play_time;
    int frags;
    const char* time_cell;
    const char* frags_and_fph;
  };
  const Case cases[] = {
      {65, 3, "<td align=center>1:05</td>\n", "<td align=center>3</td>\n<td align=center>166.15"},
      {1800, 45, "<td align=center>30:00</td>\n",
       "<td align=center>45</td>\n"
       "<td align=center>90.00</td>\n"},
      {0, 2, "<td align=center>0:00</td>\n",
       "<td align=center>2</td>\n"
       "<td align=center>0.00</td>\n"},
  };
  for (const Case& c : cases) {
    auto game = make_game(0);
    // add_player sets 600 seconds; the case's time replaces it.
    GamePlayer& p = add_player(*game, "Hunter", c.frags);
    p.play_time = c.play_time;
    PageQueue queue;
    std::string html = ranking_of(*game, queue, kNoPlaceColors);
    EXPECT_NE(html.find(c.time_cell), std::string::npos) << c.play_time << "\n" << html;
    EXPECT_NE(html.find(c.frags_and_fph), std::string::npos) << c.play_time << "\n" << html;
  }
}

}  // namespace
