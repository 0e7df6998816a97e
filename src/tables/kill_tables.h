#pragma once
// Who killed whom: the game's kill table (killer rows, victim columns), one player's kills
// by victim and weapon, and the player's name, in the ranking's order of players.

#include <cstdio>

#include "log/game.h"

// Colours are the tag's texts or null.
void write_kill_table(std::FILE* out, const Game& game, const char* red_color,
                      const char* blue_color, const char* neutral_color, const char* suicide_color);

// The rendered name of entry player of game.players; nothing when there is no such entry.
void write_player_name(std::FILE* out, const Game& game, int player);

// Kills of entry player by victim (rows) and weapon (columns); show_all shows every
// weapon column, otherwise only those the player used. Nothing when entry player does not
// exist (a page's player number comes from its parameters).
void write_player_kill_table(std::FILE* out, const Game& game, int player, const char* red_color,
                             const char* blue_color, const char* neutral_color,
                             const char* head_color, bool show_all);
