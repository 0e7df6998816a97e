/*
 * Checks the own-page tables against literal HTML. It covers the place and cells of the totals
 * row, and the rows, links, colours, options and queued pages of the games table. It also checks
 * that a PlayersGames built once gives every name the same output and queue as one built inside
 * the call. The helpers build AllGames and Game fixtures by hand, and html_of returns what a
 * writer prints to its FILE, so each expectation compares whole rows or searches within them.
 */
#include "tables/own_player_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/all_games_tables.h"
#include "testing/mem_output.h"

namespace {

using testing_support::html_of;

AllGamesPlayer& add_total(AllGames& totals, const char* name, int frags) {
  auto p = all_games_player_new();
  p->name = name;
  p->skill = -1;
  p->frags = frags;
  // Every total gets 3725 seconds of play, shown as 1:02:05 (1 hour, 2 minutes, 5 seconds) in the
  // cells, and 2 games.
  p->play_time = 3725;
  p->games = 2;
  totals.players.push_back(std::move(p));
  // player_count is kept equal to the vector's size.
  totals.player_count = static_cast<int32_t>(totals.players.size());
  return *totals.players.back();
}

Game& add_game(GameList& games, int game_type, const char* map) {
  auto game = game_new();
  game->game_type = static_cast<int8_t>(game_type);
  // The index is the game's place in the list, so pages are named game_000.html, game_002.html and
  // so on by position.
  game->index = static_cast<int32_t>(games.size());
  game->map_name = map;
  games.push_back(std::move(game));
  return *games.back();
}

GamePlayer& add_own_player(Game& game, const char* name, int frags) {
  // The returned position is the player's index in game.players, which the queued pages carry as
  // the player id.
  const int position = game_add_player(game, game.player_count, 0);
  GamePlayer& p = *game.players[static_cast<size_t>(position)];
  p.name = name;
  p.frags = frags;
  return p;
}

TEST(OwnTotals, PlaceByFragsThenTheAllPlayersCells) {
  AllGames totals;
  add_total(totals, "Amy", 5);
  add_total(totals, "Bob", 9);
  add_total(totals, "Cid", 5);
  add_total(totals, "Dan", 2);
  // The expected rows reuse the head and body cells of the all-players table, so only the Place
  // cell and the row wrapping are checked here.
  const std::string head_cells = html_of([](std::FILE* out) { write_all_players_head_cells(out); });
  TableColors head;
  head.head = "#111";
  struct Case {
    int position;
    const char* place;
  };
  // Bob leads; Amy and Cid are level, Amy appeared first.
  const Case cases[] = {{1, "1 of 4"}, {0, "2 of 4"}, {2, "3 of 4"}, {3, "4 of 4"}};
  for (const Case& c : cases) {
    const AllGamesPlayer& p = *totals.players[static_cast<size_t>(c.position)];
    const std::string cells =
        html_of([&](std::FILE* out) { write_all_players_cells(out, p, nullptr, true); });
    EXPECT_EQ(
        html_of([&](std::FILE* out) { write_own_totals(out, totals, c.position, head, true); }),
        "<tr bgcolor=\"#111\"><th>Place</th>" + head_cells + "</tr>\n<tr><td align=center>" +
            c.place + "</td>" + cells + "</tr>\n")
        << p.name;
  }
}

TEST(OwnTotals, TheCellsAreThoseOfTheAllPlayersTableWithoutLink) {
  AllGames totals;
  // With fun colours, the colour code in the name becomes a font colour, as the first expectation
  // shows.
  AllGamesPlayer& p = add_total(totals, "^1Red", 7);
  p.kills = 8;
  p.deaths = 3;
  EXPECT_EQ(html_of([&](std::FILE* out) { write_all_players_cells(out, p, nullptr, true); }),
            "<td align=right><font color=\"#FF0000\">Red</font></td>"
            "<td align=center>1:02:05</td><td align=center>2</td><td align=center>8</td>"
            "<td align=center>0</td><td align=center>0</td><td align=center>3</td>"
            "<td align=center>7</td><td align=center>6.77</td><td align=center>0.00</td>"
            "<td align=center>0</td><td align=center>0.00</td><td align=center>0</td>"
            "<td align=center>3725</td>");
  // rfind from position 0 can match only at the start, so comparing with 0 tests a prefix. Given a
  // page name, the name becomes a link.
  EXPECT_EQ(html_of([&](std::FILE* out) { write_all_players_cells(out, p, "all_x.html", true); })
                .rfind("<td align=right><a href=\"all_x.html\"><font color=\"#FF0000\">Red</font>"
                       "</a></td><td align=center>1:02:05</td>",
                       0),
            0u);
  // Without fun colours (-f) the name loses its colour codes.
  EXPECT_EQ(html_of([&](std::FILE* out) {
              write_all_players_cells(out, p, nullptr, false);
            }).rfind("<td align=right>Red</td>", 0),
            0u);
}

TEST(OwnGames, EveryGameOfThePlayerWithBothLinks) {
  GameList games;
  Game& g0 = add_game(games, 0, "q3dm17");
  // In g0 the frags are Bob 9, Amy 4 and Cid 1, so Amy has place 1, shown as "2 of 3", with page
  // 00_01. She was neither red nor blue, so her row takes the neutral #222.
  add_own_player(g0, "Bob", 9);
  GamePlayer& amy0 = add_own_player(g0, "Amy", 4);
  amy0.kills = 5;
  amy0.deaths = 6;
  add_own_player(g0, "Cid", 1);
  Game& g1 = add_game(games, 0, "q3dm6");  // Amy not in it
  add_own_player(g1, "Bob", 2);
  // In g2, Amy's 3 frags beat Bob's 1, so she ranks first ("1 of 2", page 02_00). Being only blue,
  // her row is #002.
  Game& g2 = add_game(games, 3, "q3dm7");
  add_own_player(g2, "Bob", 1).was_red = 1;
  GamePlayer& amy2 = add_own_player(g2, "Amy", 3);
  amy2.was_blue = 1;
  Game& g3 = add_game(games, 1, "q3tourney2");  // Amy only waited
  add_own_player(g3, "Amy", 0);
  add_own_player(g3, "Bob", 2);

  TableColors colors;
  colors.head = "#111";
  colors.red = "#200";
  colors.blue = "#002";
  colors.neutral = "#222";
  PageQueue queue;
  // g1 lacks Amy and she only waited in g3, so neither game gives a row or a queued page.
  EXPECT_EQ(
      html_of([&](std::FILE* out) {
        write_own_games(out, games, "Amy", queue, colors, GameListOptions{});
      }),
      "<tr bgcolor=\"#111\"><th>Game</th><th>Map</th><th>Type</th><th>Place</th><th>Frags</th>"
      "<th>Kills</th><th>Deaths</th><th>Player page</th></tr>\n"
      "<tr bgcolor=\"#222\"><td align=left><a href=\"game_000.html\">Game 0</a></td>"
      "<td align=left>q3dm17</td><td align=center>dm</td><td align=center>2 of 3</td>"
      "<td align=center>4</td><td align=center>5</td><td align=center>6</td>"
      "<td align=left><a href=\"00_01.html\">Details</a></td></tr>\n"
      "<tr bgcolor=\"#002\"><td align=left><a href=\"game_002.html\">Game 2</a></td>"
      "<td align=left>q3dm7</td><td align=center>tdm</td><td align=center>1 of 2</td>"
      "<td align=center>3</td><td align=center>0</td><td align=center>0</td>"
      "<td align=left><a href=\"02_00.html\">Details</a></td></tr>\n");
  // The game pages and the player's pages of them, with the page numbers they read.
  struct Queued {
    const char* template_name;
    const char* output_name;
    int gameid;
    int playerid;
  };
  // Page names carry the place and the ids carry the position. Amy is position 1 in both g0 and
  // g2, though her places there are 1 and 0.
  const Queued expected[] = {
      {"sg_game.html", "game_000.html", 0, -1},
      {"sp_player.html", "00_01.html", 0, 1},
      {"sg_game.html", "game_002.html", 2, -1},
      {"sp_player.html", "02_00.html", 2, 1},
  };
  // Two games, each with one game page and one player page.
  ASSERT_EQ(queue.pages.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const QueuedPage& page = queue.pages[i];
    const PageIds ids = page_ids(page.params ? page.params->c_str() : nullptr);
    EXPECT_EQ(page.template_name, expected[i].template_name) << i;
    EXPECT_EQ(page.output_name, expected[i].output_name) << i;
    EXPECT_EQ(ids.gameid, expected[i].gameid) << i;
    EXPECT_EQ(ids.playerid, expected[i].playerid) << i;
  }

  // Newest first, no type column, no colours.
  PageQueue again;
  GameListOptions plain;
  // The head loses its Type cell, and TableColors{} holds no colours, so no row gets a bgcolor.
  plain.show_type = false;
  plain.newest_first = true;
  const std::string html = html_of(
      [&](std::FILE* out) { write_own_games(out, games, "Amy", again, TableColors{}, plain); });
  EXPECT_EQ(html.substr(0, html.find('\n') + 1),
            "<tr><th>Game</th><th>Map</th><th>Place</th><th>Frags</th><th>Kills</th>"
            "<th>Deaths</th><th>Player page</th></tr>\n");
  // Newest first puts game 2 before game 0.
  EXPECT_LT(html.find("game_002.html"), html.find("game_000.html"));
  EXPECT_EQ(html.find("<tr bgcolor"), std::string::npos);

  // With dates: the game's date after its link, empty for a game without one.
  g2.date = 1584651278;
  PageQueue dated;
  GameListOptions with_date;
  with_date.show_date = true;
  const std::string dates = html_of(
      [&](std::FILE* out) { write_own_games(out, games, "Amy", dated, TableColors{}, with_date); });
  EXPECT_EQ(dates.substr(0, dates.find('\n') + 1),
            "<tr><th>Game</th><th>Date</th><th>Map</th><th>Type</th><th>Place</th><th>Frags</th>"
            "<th>Kills</th><th>Deaths</th><th>Player page</th></tr>\n");
  EXPECT_NE(dates.find("<a href=\"game_000.html\">Game 0</a></td><td align=left></td>"
                       "<td align=left>q3dm17</td>"),
            std::string::npos);
  EXPECT_NE(dates.find("<a href=\"game_002.html\">Game 2</a></td>"
                       "<td align=left>2020-03-19 20:54</td><td align=left>q3dm7</td>"),
            std::string::npos);
}

// The players' games found once for all the pages give every page the rows and the queued
// pages it finds on its own: names with several entries in a game, in some games only, a
// tournament's waiting player, a name in none; oldest and newest first.
TEST(OwnGames, FoundOnceForAllPagesAsEachPageFindsThem) {
  GameList games;
  // first has Amy twice with Bob between them by frags. The duel is a tournament in which Cy
  // waits. In last, Cy and Bob are level on 7 frags. Dee is in no game, so her table is the head
  // row alone.
  Game& first = add_game(games, 0, "q3dm1");
  add_own_player(first, "Amy", 1);
  add_own_player(first, "Bob", 5);
  add_own_player(first, "Amy", 3);
  Game& duel = add_game(games, 1, "q3dm2");  // a tournament: Cy only waited
  add_own_player(duel, "Bob", 2);
  add_own_player(duel, "Cy", 0);
  add_own_player(duel, "Amy", 2);
  Game& last = add_game(games, 3, "q3ctf1");
  add_own_player(last, "Cy", 7);
  add_own_player(last, "Bob", 7);
  // Built once and reused for all eight calls per name below.
  const PlayersGames players_games(games);
  for (const char* name : {"Amy", "Bob", "Cy", "Dee"}) {
    for (const bool newest_first : {false, true}) {
      GameListOptions options;
      options.newest_first = newest_first;
      PageQueue alone, shared;
      const std::string want = html_of([&](std::FILE* out) {
        write_own_games(out, games, name, alone, TableColors{}, options);
      });
      const std::string got = html_of([&](std::FILE* out) {
        write_own_games(out, games, name, shared, TableColors{}, options, &players_games);
      });
      // The shared index must give the same HTML and the same queued pages, in the same order.
      EXPECT_EQ(got, want) << name << " " << newest_first;
      ASSERT_EQ(shared.pages.size(), alone.pages.size()) << name;
      for (size_t i = 0; i < alone.pages.size(); ++i)
        EXPECT_EQ(shared.pages[i].output_name, alone.pages[i].output_name) << name << " " << i;
    }
  }
}

TEST(OwnGames, ANameWithSeveralEntriesIsOneRowWithALinkToEach) {
  GameList games;
  Game& g = add_game(games, 0, "q3dm1");
  // By frags the order is Bob 5, Amy 3, Amy 1. The later Amy has place 1 ("2 of 3", her 3 frags,
  // Details to 00_01), and the first Amy has place 2, linked as entry 2 at 00_02.
  add_own_player(g, "Amy", 1);
  add_own_player(g, "Bob", 5);
  add_own_player(g, "Amy", 3);  // the same name again, after a reconnect
  PageQueue queue;
  const std::string html = html_of([&](std::FILE* out) {
    write_own_games(out, games, "Amy", queue, TableColors{}, GameListOptions{});
  });
  EXPECT_NE(html.find("<td align=center>2 of 3</td><td align=center>3</td>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<td align=left><a href=\"00_01.html\">Details</a>, "
                      "<a href=\"00_02.html\">entry 2</a></td></tr>\n"),
            std::string::npos)
      << html;
  // With no colours every row opens with a bare "<tr>", so the second one found is the game row.
  const size_t game_row = html.find("<tr>", html.find("<tr>") + 1);  // after the head row
  EXPECT_EQ(html.find("<tr>", game_row + 1), std::string::npos);     // and no other
  // The game page, then one player page per entry, best placed first.
  ASSERT_EQ(queue.pages.size(), 3u);
  EXPECT_EQ(queue.pages[1].output_name, "00_01.html");
  EXPECT_EQ(queue.pages[2].output_name, "00_02.html");
}

}  // namespace
