#pragma once
// Who killed whom: the game's kill table (killer rows, victim columns), one player's kills
// by victim and weapon, and the player's name, in the ranking's order of players.

#include <cstdio>

#include "log/game.h"
#include "tables/table_colors.h"

// Players' names in their team colours (colours.red, .blue, .neutral), the diagonal of
// suicides in colours.suicide. fun_colors, here and below: names with their colour codes
// as fonts (render_name).
void write_kill_table(std::FILE* out, const Game& game, const TableColors& colors, bool fun_colors);

// The rendered name of entry player of game.players; nothing when there is no such entry.
void write_player_name(std::FILE* out, const Game& game, int player, bool fun_colors);

// Kills of entry player by victim (rows) and weapon (columns); show_all shows every
// weapon column, otherwise only those the player used. Nothing when entry player does not
// exist (a page's player number comes from its parameters). The head row and the name
// cells in colours.head, the victims' rows in their team colours.
void write_player_kill_table(std::FILE* out, const Game& game, int player,
                             const TableColors& colors, bool show_all, bool fun_colors);
