#pragma once
// The tables of one player's own page over all games: the player's row of the all-players
// table with their place in it, their career beside it, and the games they played, each
// with links to the game's page and to the player's page of that game. The writers emit
// rows and cells; the template supplies the table around the tag.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/game.h"
#include "site/page_queue.h"
#include "stats/all_games.h"
#include "stats/careers.h"
#include "tables/game_list_table.h"

// A head row ("Place" and the head cells of the all-players table) and the row of the
// player at position in totals.players: "3 of 8", their place among all players by frags
// (equal frags in the order of first appearance, as the all-players table sorts them),
// then the all-players cells, the name without a link. The head row is in colors.head.
void write_own_totals(std::FILE* out, const AllGames& totals, int position,
                      const TableColors& colors, bool fun_colors);

// A span of play of a career as text: duration_text's, hours beyond its range too.
std::string career_time_text(int64_t seconds);

// A head row "<th></th><th>Games</th><th>Frags</th><th>Kills</th><th>Deaths</th><th>Time</th>
// <th>Wins</th>" in colors.head, then the row "These games" with the player's figures over
// the games of the site (shown) and the row "Career" with those over every game kept
// (history); a row without figures (null) holds zeros. Time as duration_text gives it.
void write_own_career(std::FILE* out, const CareerFigures* shown, const CareerFigures* history,
                      const TableColors& colors);

// Where the players of a list of games took part (not only waited in a tournament), found
// once for the pages of all the players over all games instead of once a page: by name,
// the games and in each the name's entries.
class PlayersGames {
 public:
  // An entry in a game: its place in the game's ranking (from 0) and its position in the
  // game's players.
  struct Entry {
    int place = -1;
    int position = -1;
  };
  // The entries of a name in the game at a position of the list, best placed first.
  struct InGame {
    int game = -1;
    std::vector<Entry> entries;
  };
  explicit PlayersGames(const GameList& games);
  // The games of name, the earliest first; null when it took part in none.
  const std::vector<InGame>* of(std::string_view name) const;

 private:
  // By the players' names (views of the games' own).
  std::unordered_map<std::string_view, std::vector<InGame>> by_name_;
};

// A head row and one row per game of games in which an entry named name took part (not
// only waited in a tournament): a link to the game page, its date (with options.show_date),
// the map's long name, the type,
// the entry's place in the game's ranking ("2 of 6"), frags, kills, deaths and a link
// "Details" to the entry's page of that game. With several entries of that name in one
// game (a player who left and came back), the figures are the best placed entry's, and
// ", <a href=...>entry 2</a>" and so on follow "Details" for the others, in ranking order.
// Queues the game pages (queue_game_page) and the player's pages of the games
// (queue_game_player_page). The head row is in colors.head, a game's row in the player's
// team colour of that game (player_team_color, as in the ranking); a colour that is none
// leaves its rows without bgcolor. players_games (made from games) tells the name's games
// and entries; without it they are found now.
void write_own_games(std::FILE* out, const GameList& games, const char* name, PageQueue& queue,
                     const TableColors& colors, const GameListOptions& options,
                     const PlayersGames* players_games = nullptr);
