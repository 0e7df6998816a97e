/*
 * Checks the game list's grid and line layouts, types, escaping, console marks and queued pages,
 * then the info, totals, team and capture-the-flag tables against exact HTML.
 */
#include "tables/game_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "log/map_names.h"
#include "testing/mem_output.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// No neutral colour is given, since these tables only use head, red and blue.
const TableColors kColors = {.head = "#808080", .red = "#FF0000", .blue = "#0000FF"};

using testing_support::html_of;

// A null map leaves the game without a map name.
std::unique_ptr<Game> game_on_map(int game_type, const char* map = "q3dm1") {
  auto game = game_new();
  game->game_type = static_cast<int8_t>(game_type);
  if (map) game->map_name = map;
  return game;
}

// Games of one type on q3dm1, numbered 0 to count - 1 by position.
GameList make_games(int count, int game_type = 0) {
  GameList games;
  for (int i = 0; i < count; ++i) {
    games.push_back(game_on_map(game_type));
    games.back()->index = i;
  }
  return games;
}

// The game list of games, its console marks left out.
std::string game_list_of(const GameList& games, int columns, bool show_type) {
  PageQueue queue;
  // Standard error is captured and dropped so the progress marks neither show nor reach the
  // result.
  CaptureStderr();
  std::string html =
      html_of([&](std::FILE* out) { write_game_list(out, games, queue, columns, show_type); });
  GetCapturedStderr();
  return html;
}

// One grid cell of the list for a deathmatch on q3dm1.
std::string list_cell(int i, const char* width = "33") {
  // The "game_00" prefix fits one-digit numbers only, and the width default of 33 matches 100 / 3.
  return std::string("<td width=") + width + "%><a href=\"game_00" + std::to_string(i) +
         ".html\">Game " + std::to_string(i) + "</a> on q3dm1 (dm)</td>\n";
}

TEST(GameList, GridRowsAndLines) {
  const std::string row_break = "</tr>\n<tr>\n";
  struct Case {
    const char* name;
    int games;
    int columns;
    std::string expected;
  };
  // A break follows every third cell, so seven games end on a one-cell row and six on an empty
  // row. With no games the grid is just the closing tag, and with no columns each game is a line
  // ending in <br>.
  const Case cases[] = {
      {"seven games in three columns", 7, 3,
       list_cell(0) + list_cell(1) + list_cell(2) + row_break + list_cell(3) + list_cell(4) +
           list_cell(5) + row_break + list_cell(6) + "</tr>\n"},
      {"six games end with an empty row", 6, 3,
       list_cell(0) + list_cell(1) + list_cell(2) + row_break + list_cell(3) + list_cell(4) +
           list_cell(5) + row_break + "</tr>\n"},
      {"no games", 0, 3, "</tr>\n"},
      {"four columns", 2, 4, list_cell(0, "25") + list_cell(1, "25") + "</tr>\n"},
      {"no columns", 2, 0,
       "<a href=\"game_000.html\">Game 0</a> on q3dm1 (dm)<br>\n"
       "<a href=\"game_001.html\">Game 1</a> on q3dm1 (dm)<br>\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game_list_of(make_games(c.games), c.columns, true), c.expected) << c.name;
}

TEST(GameList, TypeAndMapAfterTheLink) {
  struct Case {
    int game_type;
    const char* map;
    bool show_type;
    const char* expected;
  };
  // Types -1 and 5 have no short name and show "?", and a missing map leaves the place empty. A
  // map name with markup is escaped, so its "&amp" becomes "&amp;amp".
  const Case cases[] = {
      {3, "q3dm1", true, "<a href=\"game_000.html\">Game 0</a> on q3dm1 (tdm)<br>\n"},
      {3, "q3dm1", false, "<a href=\"game_000.html\">Game 0</a> on q3dm1<br>\n"},
      {4, "q3ctf1", true, "<a href=\"game_000.html\">Game 0</a> on q3ctf1 (ctf)<br>\n"},
      {-1, "q3dm1", true, "<a href=\"game_000.html\">Game 0</a> on q3dm1 (?)<br>\n"},
      {5, "q3dm1", true, "<a href=\"game_000.html\">Game 0</a> on q3dm1 (?)<br>\n"},
      {0, nullptr, true, "<a href=\"game_000.html\">Game 0</a> on  (dm)<br>\n"},
      {0, "<b>&amp", false, "<a href=\"game_000.html\">Game 0</a> on &lt;b&gt;&amp;amp<br>\n"},
  };
  for (const Case& c : cases) {
    GameList games;
    // Each case is a one-game list in line layout, and the game keeps its default number 0.
    games.push_back(game_on_map(c.game_type, c.map));
    EXPECT_EQ(game_list_of(games, 0, c.show_type), c.expected)
        << "type " << c.game_type << " map " << (c.map ? c.map : "(none)");
  }
}

TEST(GameList, QueuesOneGamePagePerGameAndMarksTheConsole) {
  GameList games = make_games(5);
  PageQueue queue;
  CaptureStderr();
  html_of([&](std::FILE* out) { write_game_list(out, games, queue, 3, true); });
  // The marks are each game's number, two digits and a space, in list order.
  EXPECT_EQ(GetCapturedStderr(), "00 01 02 03 04 ");
  // One page per game, five in all, in list order.
  ASSERT_EQ(queue.pages.size(), 5u);
  for (size_t i = 0; i < queue.pages.size(); ++i) {
    const QueuedPage& page = queue.pages[i];
    EXPECT_EQ(page.template_name, "sg_game.html");
    EXPECT_EQ(page.output_name, "game_00" + std::to_string(i) + ".html");
    // The parameters carry the game's number padded to four digits.
    EXPECT_EQ(page.params, "GAMEID=000" + std::to_string(i));
  }
}

TEST(GameInfo, CaptureTheFlagGame) {
  auto game = game_on_map(4, "q3ctf1");
  // The ampersand in the host name checks that the host cell is escaped.
  game->host_name = "Frag & Co";
  game->duration = 754;
  game->time_limit = 20;
  // A frag limit of -1 is printed as is, with no translation.
  game->frag_limit = -1;
  // A capture limit is set, and this capture-the-flag game shows it in its own row.
  game->capture_limit = 8;
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_info(out, *game); }),
            "<tr><td>Host-Name</td><td>Frag &amp; Co</td></tr>\n"
            "<tr><td>Map-Name</td><td>q3ctf1</td></tr>\n"
            "<tr><td>Game-Type</td><td>Capture the flag</td></tr>\n"
            "<tr><td>Duration</td><td>12 min 34 sec</td></tr>\n"
            "<tr><td>Time-Limit</td><td>20</td></tr>\n"
            "<tr><td>Frag-Limit</td><td>-1</td></tr>\n"
            "<tr><td>Capture-Limit</td><td>8</td></tr>\n");
}

TEST(GameInfo, DeathmatchWithoutHostOrMap) {
  // With no map name the map cell stays empty, like the host cell of a game without a host.
  auto game = game_on_map(0, nullptr);
  game->duration = 59;
  game->time_limit = -1;
  game->frag_limit = 20;
  // The capture limit is set but not shown, since a deathmatch has no Capture-Limit row.
  game->capture_limit = 8;
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_info(out, *game); }),
            "<tr><td>Host-Name</td><td></td></tr>\n"
            "<tr><td>Map-Name</td><td></td></tr>\n"
            "<tr><td>Game-Type</td><td>Death Match</td></tr>\n"
            "<tr><td>Duration</td><td>0 min 59 sec</td></tr>\n"
            "<tr><td>Time-Limit</td><td>-1</td></tr>\n"
            "<tr><td>Frag-Limit</td><td>20</td></tr>\n");
}

TEST(GameInfo, GameTypeNames) {
  struct Case {
    int game_type;
    const char* row;
  };
  // Types -1 and 5 have no long name and read "Unknown".
  const Case cases[] = {
      {-1, "<tr><td>Game-Type</td><td>Unknown</td></tr>\n"},
      {0, "<tr><td>Game-Type</td><td>Death Match</td></tr>\n"},
      {1, "<tr><td>Game-Type</td><td>Tournament</td></tr>\n"},
      {3, "<tr><td>Game-Type</td><td>Team Deathmatch</td></tr>\n"},
      {5, "<tr><td>Game-Type</td><td>Unknown</td></tr>\n"},
  };
  for (const Case& c : cases) {
    auto game = game_on_map(c.game_type);
    std::string html = html_of([&](std::FILE* out) { write_game_info(out, *game); });
    // Only the Game-Type row is looked for, so the other rows may vary by case.
    EXPECT_NE(html.find(c.row), std::string::npos) << c.game_type << "\n" << html;
  }
}

TEST(GameInfo, MapRowShowsTheLongNameEscaped) {
  testing_support::TempDir dir;
  // A one-line map-name file maps q3dm17 to a long name with angle brackets, to see the long name
  // escaped.
  std::string path = dir.write("maps.txt", "\"q3dm17\" \"The <Longest> Yard\"\n");
  // The loader's output on standard error is captured and dropped.
  CaptureStderr();
  ASSERT_TRUE(map_names_load(path.c_str()));
  GetCapturedStderr();
  auto game = game_on_map(0, "q3dm17");
  std::string html = html_of([&](std::FILE* out) { write_game_info(out, *game); });
  // The map names are freed once the page is written, so the loaded names do not outlast this
  // test.
  map_names_free();
  EXPECT_NE(html.find("<tr><td>Map-Name</td><td>The &lt;Longest&gt; Yard</td></tr>\n"),
            std::string::npos)
      << html;
}

TEST(GameTotals, DeathmatchAndTeamGame) {
  auto dm = game_on_map(0);
  dm->player_count = 4;
  dm->kills = 30;
  dm->team_kills = 2;
  dm->suicides = 5;
  dm->frags = 45;
  dm->duration = 1800;
  dm->item_pickups = 120;
  dm->chat_lines = 7;
  // A deathmatch has no TKills column even with team kills set, and 45 frags over 1800 s give
  // 90.00 FPH.
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_totals(out, *dm, {}); }),
            "<tr><th>Players</th><th>Kills</th><th>Suicides</th><th>Frags</th><th>FPH</th>"
            "<th>Pickups</th><th>Talks</th>\n</tr><tr>\n"
            "<td align=center>4</td><td align=center>30</td><td align=center>5</td>"
            "<td align=center>45</td><td align=center>90.00</td><td align=center>120</td>"
            "<td align=center>7</td>\n</tr>\n");

  auto tdm = game_on_map(3);
  tdm->player_count = 2;
  tdm->kills = 3;
  tdm->team_kills = 1;
  tdm->frags = 1;
  tdm->duration = 3600;
  // The team game adds the TKills column, and its head row takes the head colour.
  EXPECT_EQ(html_of([&](std::FILE* out) { write_game_totals(out, *tdm, {.head = "#334455"}); }),
            "<tr bgcolor=#334455><th>Players</th><th>Kills</th><th>TKills</th><th>Suicides</th>"
            "<th>Frags</th><th>FPH</th><th>Pickups</th><th>Talks</th>\n</tr><tr>\n"
            "<td align=center>2</td><td align=center>3</td><td align=center>1</td>"
            "<td align=center>0</td><td align=center>1</td><td align=center>1.00</td>"
            "<td align=center>0</td><td align=center>0</td>\n</tr>\n");
}

TEST(GameTotals, FragsPerHour) {
  struct Case {
    int duration;
    int frags;
    const char* cell;
  };
  // 754 s and 10 frags give 10 × 3600 / 754 ≈ 47.745, printed as 47.75; negative frags keep their
  // sign.
  const Case cases[] = {
      {1800, 45, "<td align=center>90.00</td>"}, {754, 10, "<td align=center>47.75</td>"},
      {0, 10, "<td align=center>0.00</td>"},  // no time: 0, never "inf"
      {0, 0, "<td align=center>0.00</td>"},   // nor "nan"
      {3600, -3, "<td align=center>-3.00</td>"},
  };
  for (const Case& c : cases) {
    auto game = game_on_map(0);
    game->duration = c.duration;
    // Only duration and frags vary, and the FPH cell is found by its text.
    game->frags = c.frags;
    std::string html = html_of([&](std::FILE* out) { write_game_totals(out, *game, {}); });
    EXPECT_NE(html.find(c.cell), std::string::npos) << c.duration << " s, " << c.frags << " frags\n"
                                                    << html;
  }
}

// A team game with distinct figures for each team.
std::unique_ptr<Game> make_team_game(int game_type, int red_score, int blue_score) {
  auto game = game_on_map(game_type);
  game->server_score = {0, red_score, blue_score};
  game->kills_by_team = {0, 11, 21};
  game->team_kills_by_team = {0, 12, 22};
  game->suicides_by_team = {0, 13, 23};
  game->team_score = {0, 14, 24};
  game->captures = {0, 1, 2};
  game->flag_takes = {0, 3, 4};
  game->carrier_deaths = {0, 5, 6};
  game->flag_pickups = {0, 7, 8};
  game->carrier_kills = {0, 9, 10};
  game->flag_returns = {0, 15, 16};
  return game;
}

// Only a strictly higher red server score puts red first; ties, 0:0 included, lead with blue, and
// both tables share the order.
TEST(TeamTable, LeadingTeamFirstBlueOnATie) {
  struct Case {
    int red;
    int blue;
    const char* first;
  };
  const Case cases[] = {
      {3, 3, "Blue Team"}, {4, 3, "Red Team"}, {2, 5, "Blue Team"}, {0, 0, "Blue Team"}};
  for (const Case& c : cases) {
    auto game = make_team_game(3, c.red, c.blue);
    // Both tables are rendered without colours, so only the row order matters here.
    std::string team = html_of([&](std::FILE* out) { write_team_table(out, *game, {}); });
    std::string ctf = html_of([&](std::FILE* out) { write_ctf_table(out, *game, {}); });
    // Whichever team is not expected first must appear later in both outputs.
    const char* second = std::string(c.first) == "Red Team" ? "Blue Team" : "Red Team";
    EXPECT_LT(team.find(c.first), team.find(second)) << c.red << ":" << c.blue << "\n" << team;
    EXPECT_LT(ctf.find(c.first), ctf.find(second)) << c.red << ":" << c.blue << "\n" << ctf;
  }
}

TEST(TeamTable, CaptureTheFlagHasTheFragsColumn) {
  // Red leads 4:3, the Frags column shows team_score 14 and 24, and the rows take the red and blue
  // colours.
  auto game = make_team_game(4, 4, 3);
  EXPECT_EQ(html_of([&](std::FILE* out) { write_team_table(out, *game, kColors); }),
            "<tr bgcolor=#808080><th width=100>Team</th><th>Kills</th><th>Team-Kills</th>"
            "<th>Suicides</th><th width=60>Frags</th><th width=60>Score</th></tr>\n"
            "<tr bgcolor=\"#FF0000\"><td valign=top>Red Team</td>"
            "<td align=center valign=top>11</td><td align=center valign=top>12</td>"
            "<td align=center valign=top>13</td><td align=center valign=top>14</td>"
            "<td align=center valign=top>4</td></tr>\n"
            "<tr bgcolor=\"#0000FF\"><td valign=top>Blue Team</td>"
            "<td align=center valign=top>21</td><td align=center valign=top>22</td>"
            "<td align=center valign=top>23</td><td align=center valign=top>24</td>"
            "<td align=center valign=top>3</td></tr>\n");
}

TEST(TeamTable, TeamDeathmatchWithoutColours) {
  // Team deathmatch drops the Frags column; blue leads 2:1, and no colours leave plain rows.
  auto game = make_team_game(3, 1, 2);
  EXPECT_EQ(html_of([&](std::FILE* out) { write_team_table(out, *game, {}); }),
            "<tr><th width=100>Team</th><th>Kills</th><th>Team-Kills</th><th>Suicides</th>"
            "<th width=60>Score</th></tr>\n"
            "<tr><td valign=top>Blue Team</td><td align=center valign=top>21</td>"
            "<td align=center valign=top>22</td><td align=center valign=top>23</td>"
            "<td align=center valign=top>2</td></tr>\n"
            "<tr><td valign=top>Red Team</td><td align=center valign=top>11</td>"
            "<td align=center valign=top>12</td><td align=center valign=top>13</td>"
            "<td align=center valign=top>1</td></tr>\n");
}

TEST(CtfTable, FlagFiguresPerTeam) {
  // A 3:3 tie puts blue first, and the expected figures come straight from make_team_game in
  // column order, captures through flag returns.
  auto game = make_team_game(4, 3, 3);
  const std::string head =
      "<th width=14%>Team</th><th width=14%>Captures</th><th width=14%>Steals</th>"
      "<th width=14%>Loss</th><th width=14%>Pickups</th><th width=14%>FlagKills</th>"
      "<th width=14%>Returns</th></tr>\n";
  const std::string blue =
      "<td>Blue Team</td><td align=center>2</td><td align=center>4</td><td align=center>6</td>"
      "<td align=center>8</td><td align=center>10</td><td align=center>16</td></tr>\n";
  const std::string red =
      "<td>Red Team</td><td align=center>1</td><td align=center>3</td><td align=center>5</td>"
      "<td align=center>7</td><td align=center>9</td><td align=center>15</td></tr>\n";
  EXPECT_EQ(html_of([&](std::FILE* out) { write_ctf_table(out, *game, kColors); }),
            "<tr bgcolor=\"#808080\">\n" + head + "<tr bgcolor=\"#0000FF\">" + blue +
                "<tr bgcolor=\"#FF0000\">" + red);
  // Without colours every row opens as a plain <tr>, and the head row is still followed by a
  // newline.
  EXPECT_EQ(html_of([&](std::FILE* out) { write_ctf_table(out, *game, {}); }),
            "<tr>\n" + head + "<tr>" + blue + "<tr>" + red);
}

}  // namespace
