#pragma once
// What a run's reading of the logs does the same with the history store and without it:
// the cores it reads on, which games the rules keep, and the number of each kept game on
// the console as it is read.

#include <cstdint>

#include "log/game.h"
#include "log/log_games.h"
#include "tools/zel_cstack.h"

// The cores this run may use (those of its CPU affinity, as taskset or a container's CPU set
// leave it): on one core the log is read on this thread alone, which costs least.
int usable_cores();

// Whether the rules keep a game: one that ended with an Exit line, or any with -a.
bool kept_by_rules(const Game& game);

// How a run reads games: on the cores it may use (on one, on this thread alone), the figures
// of the players of each game the rules keep derived with formula where the game is read,
// so that every core shares that work. Without a formula no figures are derived.
LogGamesReading reading_on_cores(const zel_cstack* formula);

// Prints the number of a game the rules keep as it is read: "%02i " for a game with an Exit
// line, " %02i " for one without (with -a).
void print_game_number(const Game& game, int64_t number);
