#pragma once
// The game list as a table: one row per kept game with a link to its page (game_page_name,
// queued with queue_game_page), the map's long name, the type, the duration, the number
// of players, the winner and the score. The writer emits rows and cells; the template
// supplies the table around the tag.

#include <cstdio>

#include "log/game.h"
#include "site/page_queue.h"
#include "tables/table_colors.h"

// What the game lists leave to the tag besides colours.
struct GameListOptions {
  bool show_type = true;      // NOGAMETYP drops the Type column
  bool newest_first = false;  // NEWESTFIRST: the last game of the log first
  bool show_date = false;     // a Date column after the game's link (DATE, when a game has one)
};

// A head row and one row per game of games. The winner is the best fragger's rendered
// name (in colours when fun_colors is on), "Red Team" or "Blue Team", or "Draw"; the score the
// winner's frags (also of a draw) or "red:blue" in team games, followed by " (captures)" or
// " (frags)" where the server wrote no score (GameOutcome::source). A game without a ranked
// player leaves both cells empty. The head row is in colors.head, the rows of games a team won in
// colors.red or colors.blue, all others in colors.neutral; a colour that is none leaves its rows
// without bgcolor. Queues every game page.
void write_game_list_table(std::FILE* out, const GameList& games, PageQueue& queue,
                           const TableColors& colors, const GameListOptions& options,
                           bool fun_colors);

// The opening of a row of a game list: "<tr bgcolor=\"%s\">", or "<tr>" for no colour.
void open_game_list_row(std::FILE* out, const std::optional<std::string>& color);

// The head cells of those: Game, Date (with show_date), Map and Type (with show_type).
void write_game_head_cells(std::FILE* out, const GameListOptions& options);

// The cells that start a game's row in the game lists: the link to the game's page by its
// number, `index` ("Game 7"), with show_date the game's date ("2020-03-19 20:54", an empty
// cell for a game without one), the map's long name, and the type with show_type.
void write_game_cells(std::FILE* out, const Game& game, const GameListOptions& options);
