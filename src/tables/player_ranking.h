#pragma once
// The ranking of a game's players, best fragger first, each row linking to the player's
// page (game_player_page_name), which it queues (queue_game_player_page). The kill tables colour
// their players by the same team rule.

#include <cstdio>

#include "charts/palette.h"
#include "log/game.h"
#include "pages/page_queue.h"
#include "tables/table_colors.h"

// The team colour of a player: the red or the blue colour for a player who was only on
// that team, the neutral colour for one who was on both or on neither (none when that one
// is none).
const std::optional<std::string>& player_team_color(const GamePlayer& p, const TableColors& colors);

// The head row in colours.head, the players' rows in their team colours (team games) or
// in colours.neutral; palette null writes names without chart colours.
void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue,
                          const TableColors& colors, Palette* palette);
