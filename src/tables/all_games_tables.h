#pragma once
// The pages about the whole log: the totals row over all games and the table of every
// player over all games, each row linking to the player's page (all_games_player_page_name),
// which it queues (queue_all_games_player_page).

#include <cstdio>

#include "log/game.h"
#include "site/page_queue.h"
#include "stats/all_games.h"
#include "tables/table_colors.h"

// A header row (colours.head) and one row of sums over all games.
void write_all_games_totals(std::FILE* out, const GameList& games, const TableColors& colors);

// The sort keys of the all-players table.
enum AllPlayersSort {
  kSortFrags = 0,
  kSortDeaths = 1,
  kSortKills = 2,
  kSortTime = 3,
  kSortSuicides = 4,
  kSortFph = 5,
  kSortName = 6,
  kSortEffectiveness = 7,
  kSortLifetime = 8,
};

// The head cells of the all-players table (Name, Time, G, ... SOS), without the row
// around them, for tables that show a player's row of it.
void write_all_players_head_cells(std::FILE* out);

// The cells of a player's row of the all-players table, without the row around them and
// without a sort colour; the name links to link unless it is null, in colours when
// fun_colors is on.
void write_all_players_cells(std::FILE* out, const AllGamesPlayer& player, const char* link,
                             bool fun_colors);

// A header row (colours.head) and one row per player in the order of sort_key (a key
// outside 0..8 sorts by frags), the sorted column's cells in colours.sort; human_only
// leaves the bots out; fun_colors: names with their colour codes as fonts (render_name).
// Prints ".".
void write_all_players_table(std::FILE* out, const AllGames& totals, const TableColors& colors,
                             PageQueue& queue, int sort_key, bool human_only, bool fun_colors);
