#include "tables/kill_tables.h"

// Not written yet: the kill tables come with their own change.
void write_kill_table(std::FILE*, const Game&, const char*, const char*, const char*, const char*) {
}
void write_player_name(std::FILE*, const Game&, int) {}
void write_player_kill_table(std::FILE*, const Game&, int, const char*, const char*, const char*,
                             const char*, bool) {}
