#pragma once
// The ranking of a game's players, best fragger first, each row linking to the player's
// page (game_player_page_name), which it queues (queue_game_player_page). The kill tables colour
// their players by the same team rule.

#include <cstdio>

#include "charts/palette.h"
#include "log/game.h"
#include "pages/page_queue.h"

// The team colour of a player: red_color or blue_color for a player who was only on that
// team, neutral_color for one who was on both or on neither; null when that one is null.
const char* player_team_color(const GamePlayer& p, const char* red_color, const char* blue_color,
                              const char* neutral_color);

// Colours are the tag's texts or null; palette null writes names without chart colours.
void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue, const char* red_color,
                          const char* blue_color, const char* neutral_color, const char* head_color,
                          Palette* palette);
