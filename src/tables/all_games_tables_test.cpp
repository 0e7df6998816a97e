/*
 * Tests the tables that cover the whole log: the totals row over all games and the all-players
 * table. Each test builds a GameList or an AllGames in memory, writes it to a captured file with
 * testing_support::html_of, and compares the HTML. For the all-players table the tests also read
 * the PageQueue, because the queued player pages show which players got a row and in what order.
 * players_table wraps every table write and checks that each one prints "." to stderr.
 */
#include "tables/all_games_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "testing/mem_output.h"

namespace {

// The next search starts one past the last match rather than past its end, so overlapping matches
// are counted as well.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Builds a player with skill -1, which the human_only test treats as a human (bots there get skill
// 0 or 4). player_count is kept equal to players.size() after each push, and the returned
// reference is the new last element of players.
AllGamesPlayer& add_player(AllGames& totals, const char* name) {
  auto p = all_games_player_new();
  p->name = name;
  p->skill = -1;
  totals.players.push_back(std::move(p));
  totals.player_count = static_cast<int32_t>(totals.players.size());
  return *totals.players.back();
}

// Writes the all-players table and returns its HTML; the queued pages stay in queue.
std::string players_table(const AllGames& totals, PageQueue& queue, int sort_key,
                          const char* head_color = nullptr, const char* sort_color = nullptr,
                          bool human_only = false) {
  // Stderr is captured around the write so that the "." the table prints can be checked for every
  // call. That check is an EXPECT, so a table that prints anything else fails the test but still
  // returns its HTML.
  testing::internal::CaptureStderr();
  std::string html = testing_support::html_of([&](std::FILE* f) {
    TableColors colors;
    if (head_color) colors.head = head_color;
    if (sort_color) colors.sort = sort_color;
    // fun_colors is always on here, so names go through render_name and colour codes come out as
    // font tags.
    write_all_players_table(f, totals, colors, queue, sort_key, human_only, true);
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");
  return html;
}

std::vector<std::string> queued_outputs(const PageQueue& queue) {
  std::vector<std::string> names;
  for (const QueuedPage& page : queue.pages)
    names.push_back(page.output_name);
  return names;
}

// The head cells followed by the closing of the header row; every players table below starts with
// its own <tr bgcolor...> and then this text.
const std::string kHeader =
    "<th>Name</th><th>Time</th><th>G</th><th>K</th><th>S</th><th>TK</th> <th>D</th><th>F</th>"
    "<th>FPH</th><th>TTL</th>\n<th>Items</th>\n<th>Eff.</th>\n<th>Talks</th><th>SOS</th></tr>\n";

// Traces the sums of two games: 1800 + 1925 = 3725 seconds prints as 01:02:05, and 8 + 4 = 12
// frags over 3725/3600 hours gives 43200/3725 = 11.597, printed as 11.60. The other cells are
// plain sums, such as kills 10 + 5 = 15. With an empty TableColors the row has no bgcolor
// attribute.
TEST(AllGamesTotals, SumsTheGames) {
  GameList games;
  games.push_back(game_new());
  games.push_back(game_new());
  Game& a = *games[0];
  a.duration = 1800, a.kills = 10, a.team_kills = 1, a.suicides = 2, a.frags = 8;
  a.deaths = 12, a.item_pickups = 30, a.chat_lines = 4;
  Game& b = *games[1];
  b.duration = 1925, b.kills = 5, b.suicides = 1, b.frags = 4, b.deaths = 6;
  b.item_pickups = 20, b.chat_lines = 1;

  const std::string head =
      "<th>Time played</th><th>Kills</th><th>Team-Kills</th><th>Suicides</th><th>Frags</th>"
      "<th>FPH</th><th>Deaths</th><th>Pickups</th><th>Says</th></tr>\n<tr>";
  EXPECT_EQ(testing_support::html_of(
                [&](std::FILE* f) { write_all_games_totals(f, games, {.head = "#202020"}); }),
            "<tr bgcolor=#202020>\n" + head +
                "<td align=center>01:02:05</td>\n<td align=center>15</td>"
                "<td align=center>1</td>"
                "<td align=center>3</td>\n<td align=center>12</td>\n<td align=center>11.60</td>"
                "<td align=center>18</td>\n<td align=center>50</td>\n<td align=center>5</td>\n"
                "</tr>\n");

  // No time played: FPH 0 rather than a division by zero.
  EXPECT_EQ(
      testing_support::html_of([&](std::FILE* f) { write_all_games_totals(f, GameList(), {}); }),
      "<tr>" + head +
          "<td align=center>00:00:00</td>\n<td align=center>0</td>"
          "<td align=center>0</td>"
          "<td align=center>0</td>\n<td align=center>0</td>\n<td align=center>0.00</td>"
          "<td align=center>0</td>\n<td align=center>0</td>\n<td align=center>0</td>\n"
          "</tr>\n");
}

// Amy's FPH is 8 frags × 3600 / 3725 s = 7.73. Her SOS cell shows 3725, her play time, because she
// has no chat lines. Her TTL (avg_lifetime) prints with two decimals. The second name is rendered
// for display, while its link uses the escaped page name.
TEST(AllPlayersTable, RowsLinksAndPages) {
  AllGames totals;
  AllGamesPlayer& amy = add_player(totals, "Amy");
  amy.play_time = 3725, amy.games = 2, amy.kills = 9, amy.suicides = 1, amy.deaths = 4;
  amy.frags = 8, amy.avg_lifetime = 931.25, amy.item_pickups = 17, amy.effectiveness = 6.5;
  AllGamesPlayer& bo = add_player(totals, "^1Bo<b>");
  bo.games = 1, bo.kills = 3, bo.team_kills = 1, bo.deaths = 2, bo.frags = 3;
  bo.effectiveness = 2.0;

  PageQueue queue;
  // Unlike the totals row, the players table quotes its bgcolor values. With kSortFrags only the F
  // column carries the sort colour.
  EXPECT_EQ(players_table(totals, queue, kSortFrags, "#333333", "#FFFF00"),
            "<tr bgcolor=\"#333333\">" + kHeader +
                "\n<tr><td align=right><a href=\"all_Amy.html\">Amy</a></td>"
                "<td align=center>1:02:05</td><td align=center>2</td><td align=center>9</td>"
                "<td align=center>1</td><td align=center>0</td><td align=center>4</td>"
                "<td align=center bgcolor=\"#FFFF00\">8</td><td align=center>7.73</td>"
                "<td align=center>931.25</td><td align=center>17</td><td align=center>6.50</td>"
                "<td align=center>0</td><td align=center>3725</td></tr>\n"
                // No play time: FPH 0.00; the name is rendered, the link is its encoded page name.
                "\n<tr><td align=right><a href=\"all_~5E1Bo~3Cb~3E.html\">"
                "<font color=\"#FF0000\">Bo&laquo;b&raquo;</font></a></td>"
                "<td align=center>0:00:00</td><td align=center>1</td><td align=center>3</td>"
                "<td align=center>0</td><td align=center>1</td><td align=center>2</td>"
                "<td align=center bgcolor=\"#FFFF00\">3</td><td align=center>0.00</td>"
                "<td align=center>0.00</td><td align=center>0</td><td align=center>2.00</td>"
                "<td align=center>0</td><td align=center> 0</td></tr>\n");

  // One page is queued per row, from the ap_player.html template. PLAYERID is the player's index
  // in totals.players, zero-padded to three digits.
  ASSERT_EQ(queue.pages.size(), 2u);
  EXPECT_EQ(queue.pages[0].template_name, "ap_player.html");
  EXPECT_EQ(queue.pages[0].output_name, "all_Amy.html");
  EXPECT_EQ(queue.pages[0].params, "PLAYERID=000");
  EXPECT_EQ(queue.pages[1].output_name, "all_~5E1Bo~3Cb~3E.html");
  EXPECT_EQ(queue.pages[1].params, "PLAYERID=001");
}

// Four players whose fields make each sort key give a different order. The order is read back from
// the queued page names, since pages are queued row by row.
TEST(AllPlayersTable, OrderBySortKey) {
  AllGames totals;
  struct Fields {
    const char* name;
    int frags, deaths, kills, play_time, suicides;
    double effectiveness, avg_lifetime;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Fields fields[] = {
      {"zed", 10, 1, 3, 100, 0, 1.0, 5.0},
      {"Amy", 12, 3, 3, 0, 2, nan, 9.0},
      {"bob", 10, 3, 7, 200, 1, 2.0, 1.0},
      {"Cy", -2, 0, 0, 50, 2, -1.0, 9.0},
  };
  for (const Fields& f : fields) {
    AllGamesPlayer& p = add_player(totals, f.name);
    p.frags = f.frags, p.deaths = f.deaths, p.kills = f.kills, p.play_time = f.play_time;
    p.suicides = f.suicides, p.effectiveness = f.effectiveness, p.avg_lifetime = f.avg_lifetime;
  }
  struct Case {
    int key;
    std::vector<std::string> order;  // equal keys keep the order of first appearance
  };
  // Traces: FPH is zed 10×3600/100 = 360, bob 180, Amy 0 (no time) and Cy −144. Names sort in byte
  // order, so capitals come first. Ties such as zed and bob at 10 frags keep their insertion
  // order. Keys 9 and −1 fall back to frags.
  const Case cases[] = {
      {kSortFrags, {"Amy", "zed", "bob", "Cy"}},
      {kSortDeaths, {"Amy", "bob", "zed", "Cy"}},
      {kSortKills, {"bob", "zed", "Amy", "Cy"}},
      {kSortTime, {"bob", "zed", "Cy", "Amy"}},
      {kSortSuicides, {"Amy", "Cy", "bob", "zed"}},
      // Amy played no time: FPH 0, between the positive and the negative.
      {kSortFph, {"zed", "bob", "Amy", "Cy"}},
      {kSortName, {"Amy", "Cy", "bob", "zed"}},
      // An effectiveness that is not a number sorts last.
      {kSortEffectiveness, {"bob", "zed", "Cy", "Amy"}},
      {kSortLifetime, {"Amy", "Cy", "zed", "bob"}},
      {9, {"Amy", "zed", "bob", "Cy"}},
      {-1, {"Amy", "zed", "bob", "Cy"}},
  };
  // Each case gets a fresh queue, so the pages of the previous case don't mix into the order.
  for (const Case& c : cases) {
    PageQueue queue;
    players_table(totals, queue, c.key);
    std::vector<std::string> pages;
    for (const std::string& name : c.order)
      pages.push_back("all_" + name + ".html");
    EXPECT_EQ(queued_outputs(queue), pages) << "sort key " << c.key;
  }
}

// For each key, only the sorted column's cell gets the sort colour, and key 12, outside 0..8,
// marks the frags cell. For kSortName the colour goes on the right-aligned name cell instead of a
// centred number cell.
TEST(AllPlayersTable, SortColourMarksTheSortColumn) {
  AllGames totals;
  AllGamesPlayer& amy = add_player(totals, "Amy");
  amy.play_time = 3725, amy.kills = 9, amy.suicides = 1, amy.deaths = 4, amy.frags = 8;
  amy.avg_lifetime = 931.25, amy.effectiveness = 6.5;
  const std::pair<int, std::string> cases[] = {
      {kSortFrags, "center bgcolor=\"#FFFF00\">8</td>"},
      {kSortDeaths, "center bgcolor=\"#FFFF00\">4</td>"},
      {kSortKills, "center bgcolor=\"#FFFF00\">9</td>"},
      {kSortTime, "center bgcolor=\"#FFFF00\">1:02:05</td>"},
      {kSortSuicides, "center bgcolor=\"#FFFF00\">1</td>"},
      {kSortFph, "center bgcolor=\"#FFFF00\">7.73</td>"},
      {kSortName, "<td align=right bgcolor=\"#FFFF00\"><a href=\"all_Amy.html\">Amy</a></td>"},
      {kSortEffectiveness, "center bgcolor=\"#FFFF00\">6.50</td>"},
      {kSortLifetime, "center bgcolor=\"#FFFF00\">931.25</td>"},
      {12, "center bgcolor=\"#FFFF00\">8</td>"},
  };
  for (const auto& [key, cell] : cases) {
    PageQueue queue;
    std::string html = players_table(totals, queue, key, nullptr, "#FFFF00");
    EXPECT_NE(html.find(cell), std::string::npos) << "sort key " << key << ": " << html;
    // No head colour is given, so the header row has no bgcolor and the marked cell is the only
    // one.
    EXPECT_EQ(occurrences(html, "bgcolor"), 1u) << "sort key " << key;
    EXPECT_EQ(occurrences(players_table(totals, queue, key), "bgcolor"), 0u)
        << "without SORTC nothing is marked, sort key " << key;
  }
}

// The bots (skill 0 and 4) get neither a row nor a queued page when human_only is on; the two
// humans keep their order.
TEST(AllPlayersTable, HumanOnlyLeavesTheBotsOut) {
  AllGames totals;
  add_player(totals, "Amy");
  add_player(totals, "Sarge_[0]").skill = 0;
  add_player(totals, "Bob");
  add_player(totals, "Orbb_[4]").skill = 4;

  PageQueue queue;
  std::string html = players_table(totals, queue, kSortFrags, nullptr, nullptr, true);
  // The header row is written with a bgcolor-free "<tr>" but not after a newline, so counting
  // "\n<tr>" counts only the player rows.
  EXPECT_EQ(occurrences(html, "\n<tr>"), 2u);
  EXPECT_EQ(queued_outputs(queue), (std::vector<std::string>{"all_Amy.html", "all_Bob.html"}));
  EXPECT_EQ(queue.pages[1].params, "PLAYERID=002") << "the position in players, not the row";

  // Without human_only all four players are queued, skill notwithstanding.
  PageQueue every;
  players_table(totals, every, kSortFrags);
  EXPECT_EQ(every.pages.size(), 4u);
}

// The SOS cell is play time divided by chat lines: 600 / 7 = 85.7 prints as 86. With no chat lines
// it shows the whole play time instead of dividing by zero.
TEST(AllPlayersTable, TimeAndSecondsPerChatLine) {
  struct Case {
    int play_time, chat_lines;
    std::string tail;  // time cell ... talks and SOS cells
  };
  const Case cases[] = {
      {3725, 0, ">1:02:05</td>|<td align=center>0</td><td align=center>3725</td></tr>\n"},
      {600, 7, ">0:10:00</td>|<td align=center>7</td><td align=center>86</td></tr>\n"},
      {600, 0, ">0:10:00</td>|<td align=center>0</td><td align=center>600</td></tr>\n"},
  };
  for (const Case& c : cases) {
    AllGames totals;
    AllGamesPlayer& p = add_player(totals, "Amy");
    p.play_time = c.play_time;
    p.chat_lines = c.chat_lines;
    PageQueue queue;
    std::string html = players_table(totals, queue, kSortFrags);
    // Each tail holds two checks split at '|': the time cell must appear somewhere, and the talks
    // and SOS cells must end the HTML.
    size_t bar = c.tail.find('|');
    EXPECT_NE(html.find(c.tail.substr(0, bar)), std::string::npos) << html;
    EXPECT_TRUE(html.ends_with(c.tail.substr(bar + 1))) << html;
  }
}

}  // namespace
