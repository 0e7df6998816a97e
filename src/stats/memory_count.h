#pragma once
// The bytes that the records, their texts and their series account for, as the run
// reports them: each record counts its own size, a text its length plus its terminating
// zero (none: 0), a series its zel_iarray_mem figure.

#include <cstdint>

#include "log/game.h"
#include "stats/all_games.h"

int64_t game_player_mem(const GamePlayer& player);
int64_t game_mem(const Game& game);
int64_t all_games_player_mem(const AllGamesPlayer& player);
int64_t all_games_mem(const AllGames& totals);
