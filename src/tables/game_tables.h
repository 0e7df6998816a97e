#pragma once
// The game list of the run and the summaries of one game: information rows, totals row,
// team table and capture-the-flag table. The writers emit rows and cells; the template
// supplies the table around the tag.

#include <cstdio>

#include "log/game.h"
#include "site/page_queue.h"
#include "tables/table_colors.h"

// One link per game to its page (game_page_name of its number, `index`), which it queues
// (queue_game_page); columns > 0 gives a grid of cells, 0 one line per game. Prints "%02i "
// per game, with its number.
void write_game_list(std::FILE* out, const GameList& games, PageQueue& queue, int columns,
                     bool show_type);

// Host, map, type, duration and limits, one two-cell row each.
void write_game_info(std::FILE* out, const Game& game);

// A header row (colours.head) and one row of the game's totals.
void write_game_totals(std::FILE* out, const Game& game, const TableColors& colors);

// A header row (colours.head) and one row per team (colours.red, colours.blue), the
// leading team first.
void write_team_table(std::FILE* out, const Game& game, const TableColors& colors);

// A header row (colours.head) and one row of flag figures per team (colours.red,
// colours.blue), the leading team first.
void write_ctf_table(std::FILE* out, const Game& game, const TableColors& colors);
