#include "tables/all_games_tables.h"

// Not written yet: the all-games tables come with their own change.
void write_all_games_totals(std::FILE*, const GameList&, const char*) {}
void write_all_players_table(std::FILE*, const AllGames&, const char*, const char*, PageQueue&, int,
                             bool) {}
