#include "tables/count_grids.h"

// Not written yet: the grids come with their own change.
std::vector<int> order_causes(const CauseCounts&) {
  return {};
}
std::vector<int> order_items(const ItemCounts&) {
  return {};
}
void write_cause_table(std::FILE*, const CauseCounts&, int, bool) {}
void write_item_table(std::FILE*, const ItemCounts&, int, bool) {}
void write_all_games_cause_table(std::FILE*, const GameList&, CauseCounts Game::*, int, bool) {}
void write_all_games_item_table(std::FILE*, const GameList&, int, bool) {}
