#pragma once
// Counts per weapon (cause of death) or per item as a grid of label and number pairs,
// largest count first; for one record, or added up over all games.

#include <cstdio>
#include <vector>

#include "log/game.h"

// All indexes of counts, highest count first, equal counts by label in byte order.
std::vector<int> order_causes(const CauseCounts& counts);
std::vector<int> order_items(const ItemCounts& counts);

// columns < 0 means 3 pairs per row; show_all lists the zero counts too.
void write_cause_table(std::FILE* out, const CauseCounts& counts, int columns, bool show_all);
void write_item_table(std::FILE* out, const ItemCounts& counts, int columns, bool show_all);

// field selects the per-cause array of each game that is added up.
void write_all_games_cause_table(std::FILE* out, const GameList& games, CauseCounts Game::*field,
                                 int columns, bool show_all);
// Adds up the item pickups of every player of every game.
void write_all_games_item_table(std::FILE* out, const GameList& games, int columns, bool show_all);
