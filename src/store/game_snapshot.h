#pragma once
// A game as read, in bytes: every figure it counted (its players' derived figures too), so
// that a game of the site can be had again without reading its lines. A game made from
// its snapshot equals the game it was taken of, down to the capacity of its lists (which
// the memory line counts); its index and date are the run's to set.

#include <memory>
#include <string>
#include <string_view>

#include "log/game.h"

// The snapshot of game.
std::string game_snapshot(const Game& game);

// The game of a snapshot; null when the bytes are no whole snapshot of this format.
std::unique_ptr<Game> game_from_snapshot(std::string_view bytes);
