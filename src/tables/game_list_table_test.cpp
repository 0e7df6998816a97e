/*
 * Builds small game lists by hand and checks the rendered rows exactly: colours, columns,
 * escaping, winners and scores for each kind of outcome, newest-first order, dates, and the page
 * queued per game.
 */
#include "tables/game_list_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/player_name.h"
#include "testing/mem_output.h"

namespace {

using testing_support::html_of;

// Numbers each game by its position at the time it is added, so the first is 0; the map and
// duration are set directly.
Game& add_game(GameList& games, int game_type, const char* map, int duration) {
  auto game = game_new();
  game->game_type = static_cast<int8_t>(game_type);
  game->index = static_cast<int32_t>(games.size());
  game->map_name = map;
  game->duration = duration;
  games.push_back(std::move(game));
  return *games.back();
}

void add_listed_player(Game& game, const char* name, int frags) {
  // The player goes in at the game's current player count; name and frags are set on the slot
  // game_add_player returns.
  const int position = game_add_player(game, game.player_count, 0);
  GamePlayer& p = *game.players[static_cast<size_t>(position)];
  p.name = name;
  p.frags = frags;
}

// Three games: a deathmatch that "^1Red^7Man" won, a team deathmatch that blue won 3:7,
// and a tournament without a player who took part.
GameList three_games() {
  GameList games;
  // The angle brackets in this map name check that the map cell is escaped.
  Game& dm = add_game(games, 0, "q3dm<17>", 205);
  add_listed_player(dm, "Amy", 4);
  // With 9 frags against Amy's 4 this player wins, and the winner cell is compared against
  // render_name with colours on.
  add_listed_player(dm, "^1Red^7Man", 9);
  Game& tdm = add_game(games, 3, "q3dm6", 3725);
  tdm.server_score[kTeamRed] = 3;
  tdm.server_score[kTeamBlue] = 7;
  // A server score is set, so the team score carries no "(captures)" or "(frags)" note.
  tdm.has_server_score = 1;
  add_listed_player(tdm, "Amy", 12);
  // No player joins this tournament, so it counts 0 players and its winner and score cells stay
  // empty.
  add_game(games, 1, "q3tourney2", 0);
  return games;
}

std::string list_of(const GameList& games, PageQueue& queue, const TableColors& colors,
                    const GameListOptions& options = {}) {
  return html_of(
      [&](std::FILE* out) { write_game_list_table(out, games, queue, colors, options, true); });
}

TEST(GameListTable, OneRowPerGameWithWinnerAndScore) {
  const GameList games = three_games();
  TableColors colors;
  colors.head = "#111111";
  colors.red = "#220000";
  colors.blue = "#000022";
  colors.neutral = "#222222";
  PageQueue queue;
  // All four colours are set, so the head row, the two neutral rows and the blue win each carry a
  // bgcolor.
  EXPECT_EQ(list_of(games, queue, colors),
            "<tr bgcolor=\"#111111\"><th>Game</th><th>Map</th><th>Type</th><th>Duration</th>"
            "<th>Players</th><th>Winner</th><th>Score</th></tr>\n"
            "<tr bgcolor=\"#222222\"><td align=left><a href=\"game_000.html\">Game 0</a></td>"
            "<td align=left>q3dm&lt;17&gt;</td><td align=center>dm</td>"
            "<td align=center>3:25</td><td align=center>2</td><td align=left>" +
                std::string(render_name("^1Red^7Man", true)) +
                "</td><td align=center>9</td></tr>\n"
                "<tr bgcolor=\"#000022\"><td align=left><a href=\"game_001.html\">Game 1</a></td>"
                "<td align=left>q3dm6</td><td align=center>tdm</td>"
                "<td align=center>1:02:05</td><td align=center>1</td>"
                "<td align=left>Blue Team</td><td align=center>3:7</td></tr>\n"
                "<tr bgcolor=\"#222222\"><td align=left><a href=\"game_002.html\">Game 2</a></td>"
                "<td align=left>q3tourney2</td><td align=center>tou</td>"
                "<td align=center>0:00</td><td align=center>0</td>"
                "<td align=left></td><td align=center></td></tr>\n");
  // Every game page is queued, with the page numbers of its game.
  ASSERT_EQ(queue.pages.size(), 3u);
  // Each queued page names the game template and its output file, and its parameters decode back
  // to the game's number.
  for (int i = 0; i < 3; ++i) {
    const QueuedPage& page = queue.pages[static_cast<size_t>(i)];
    EXPECT_EQ(page.template_name, "sg_game.html");
    EXPECT_EQ(page.output_name, game_page_name(i));
    EXPECT_EQ(page_ids(page.params ? page.params->c_str() : nullptr).gameid, i);
  }
}

TEST(GameListTable, DrawsRedWinsAndTheAttributes) {
  GameList games;
  Game& ffa = add_game(games, 0, "q3dm1", 60);
  add_listed_player(ffa, "Amy", 5);
  // Equal frags make this game a draw, and its score cell still shows the shared 5 frags.
  add_listed_player(ffa, "Bob", 5);
  Game& ctf = add_game(games, 4, "q3ctf1", 60);
  ctf.server_score[kTeamRed] = 2;
  // Red's 2 against blue's unset score wins for red, shown as 2:0.
  ctf.has_server_score = 1;
  Game& even = add_game(games, 4, "q3ctf2", 60);
  even.server_score[kTeamRed] = 1;
  even.server_score[kTeamBlue] = 1;
  // An equal server score is a team draw, which takes the neutral colour, here none.
  even.has_server_score = 1;

  TableColors colors;
  colors.red = "#220000";
  GameListOptions options;
  options.show_type = false;
  options.newest_first = true;
  PageQueue queue;
  // No head or neutral colour: plain rows. NOGAMETYP: no Type column. Newest first.
  EXPECT_EQ(list_of(games, queue, colors, options),
            "<tr><th>Game</th><th>Map</th><th>Duration</th><th>Players</th><th>Winner</th>"
            "<th>Score</th></tr>\n"
            "<tr><td align=left><a href=\"game_002.html\">Game 2</a></td><td align=left>q3ctf2</td>"
            "<td align=center>1:00</td><td align=center>0</td><td align=left>Draw</td>"
            "<td align=center>1:1</td></tr>\n"
            "<tr bgcolor=\"#220000\"><td align=left><a href=\"game_001.html\">Game 1</a></td>"
            "<td align=left>q3ctf1</td><td align=center>1:00</td><td align=center>0</td>"
            "<td align=left>Red Team</td><td align=center>2:0</td></tr>\n"
            "<tr><td align=left><a href=\"game_000.html\">Game 0</a></td><td align=left>q3dm1</td>"
            "<td align=center>1:00</td><td align=center>2</td><td align=left>Draw</td>"
            "<td align=center>5</td></tr>\n");
  ASSERT_EQ(queue.pages.size(), 3u);
  // Pages are queued in row order, so the newest game's page comes first.
  EXPECT_EQ(queue.pages[0].output_name, "game_002.html");
}

TEST(GameListTable, GamesCutBeforeTheServerScoreAndDates) {
  GameList games;
  Game& ctf = add_game(games, 4, "q3ctf1", 60);
  // Without a server score the capture count decides: blue's 4 captures win, and the score is
  // noted as captures.
  ctf.captures[kTeamBlue] = 4;
  // Only the first game has a date; the second gets an empty Date cell, since show_date adds the
  // column to every row.
  ctf.date = 1584651278;
  Game& tdm = add_game(games, 3, "q3dm6", 60);
  // Team frags decide the second game, 12:9 for red, and the score is noted as frags.
  tdm.team_score[kTeamRed] = 12;
  tdm.team_score[kTeamBlue] = 9;
  TableColors colors;
  colors.red = "#220000";
  colors.blue = "#000022";
  GameListOptions options;
  options.show_date = true;
  PageQueue queue;
  EXPECT_EQ(list_of(games, queue, colors, options),
            "<tr><th>Game</th><th>Date</th><th>Map</th><th>Type</th><th>Duration</th>"
            "<th>Players</th><th>Winner</th><th>Score</th></tr>\n"
            "<tr bgcolor=\"#000022\"><td align=left><a href=\"game_000.html\">Game 0</a></td>"
            "<td align=left>2020-03-19 20:54</td><td align=left>q3ctf1</td>"
            "<td align=center>ctf</td><td align=center>1:00</td><td align=center>0</td>"
            "<td align=left>Blue Team</td><td align=center>0:4 (captures)</td></tr>\n"
            "<tr bgcolor=\"#220000\"><td align=left><a href=\"game_001.html\">Game 1</a></td>"
            "<td align=left></td><td align=left>q3dm6</td><td align=center>tdm</td>"
            "<td align=center>1:00</td><td align=center>0</td><td align=left>Red Team</td>"
            "<td align=center>12:9 (frags)</td></tr>\n");
}

// A game's row links its page by the game's number, which need not be its place in the
// list (a site beyond -n games of its history).
TEST(GameListTable, GamesGoByTheirNumbers) {
  GameList games = three_games();
  for (auto& game : games)
    game->index += 510;
  PageQueue queue;
  // Default TableColors hold no colours, so every row here is plain.
  const std::string html = list_of(games, queue, TableColors{});
  for (int n = 510; n <= 512; ++n) {
    const std::string name = game_page_name(n);
    EXPECT_NE(html.find("<a href=\"" + name + "\">Game " + std::to_string(n) + "</a>"),
              std::string::npos)
        << html;
  }
  ASSERT_EQ(queue.pages.size(), 3u);
  EXPECT_EQ(queue.pages[0].output_name, "game_510.html");
  // The last queued page's parameters decode to 512, its game's number.
  EXPECT_EQ(page_ids(queue.pages[2].params->c_str()).gameid, 512);
}

TEST(GameListTable, AnEmptyListIsTheHeadRow) {
  GameList games;
  PageQueue queue;
  // With no games only the head row is written, with the default Type column, and nothing is
  // queued.
  EXPECT_EQ(list_of(games, queue, TableColors{}),
            "<tr><th>Game</th><th>Map</th><th>Type</th><th>Duration</th><th>Players</th>"
            "<th>Winner</th><th>Score</th></tr>\n");
  EXPECT_TRUE(queue.pages.empty());
}

}  // namespace
