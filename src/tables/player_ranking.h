#pragma once
// The ranking of a game's players, best fragger first, each row linking to the player's
// page (game_player_page_name), which it queues (queue_game_player_page). The kill tables colour
// their players by the same team rule.

#include <cstdio>

#include <string>
#include <vector>

#include "log/game.h"
#include "site/page_queue.h"
#include "tables/table_colors.h"

// The team colour of a player: the red or the blue colour for a player who was only on
// that team, the neutral colour for one who was on both or on neither (none when that one
// is none).
const std::optional<std::string>& player_team_color(const GamePlayer& p, const TableColors& colors);

// The head row in colours.head, the players' rows in their team colours (team games) or
// in colours.neutral. place_colors holds, by ranking place, the colour (six hex digits)
// of the player's line in the frag chart, which the name is written in; a place past its
// end (all of them when it is empty) writes the name without a chart colour. fun_colors:
// names with their colour codes as fonts (render_name).
void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue,
                          const TableColors& colors, const std::vector<std::string>& place_colors,
                          bool fun_colors);
