#pragma once
// The date of a game (Game::date) as the pages show it.

#include <cstdint>
#include <string>

#include "log/game.h"

// "2020-03-19 20:54": the date and the time to the minute of seconds since 1970-01-01
// 00:00 of the log's clock, as written (no time zone). An empty text for a date outside
// the calendar's reach.
std::string game_date_text(int64_t date);

// True when a game of games has a date.
bool any_game_dated(const GameList& games);
