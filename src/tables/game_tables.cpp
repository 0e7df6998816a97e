#include "tables/game_tables.h"

// Not written yet: the game tables come with their own change.
void write_game_list(std::FILE*, const GameList&, PageQueue&, int, bool) {}
void write_game_info(std::FILE*, const Game&) {}
void write_game_totals(std::FILE*, const Game&, const char*) {}
void write_team_table(std::FILE*, const Game&, const char*, const char*, const char*) {}
void write_ctf_table(std::FILE*, const Game&, const char*, const char*, const char*) {}
