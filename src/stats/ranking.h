#pragma once
// The order of a game's players by frags, shared by the ranking table, the kill tables and
// the frag chart, so that a player has the same place (and the same palette colour, place
// + 1) everywhere on a game's pages.

#include <cstdint>
#include <vector>

#include "log/game.h"

// The positions in game.players, highest frags first; equal frags keep their order in
// players (the order of connecting).
std::vector<int> rank_by_frags(const Game& game);
