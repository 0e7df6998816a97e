#include "tables/player_ranking.h"

// Not written yet: the ranking comes with its own change.
void write_player_ranking(std::FILE*, const Game&, PageQueue&, const char*, const char*,
                          const char*, const char*, Palette*) {}
