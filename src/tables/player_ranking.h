#pragma once
// The ranking of a game's players, best fragger first, each row linking to the player's
// page "%02i_%02i.html" (queued from "sp_player.html").

#include <cstdio>

#include "charts/palette.h"
#include "log/game.h"
#include "pages/page_queue.h"

// Colours are the tag's texts or null; palette null writes names without chart colours.
void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue,
                          const char* red_color, const char* blue_color,
                          const char* neutral_color, const char* head_color, Palette* palette);
