#pragma once
// Splits a games.log into games: a game runs from its InitGame line to its ShutdownGame
// line, and every line between is handed to the handler of its keyword.

#include <memory>

#include "log/game.h"
#include "log/log_reader.h"

// The next game of the log, or null when no further game starts. Lines before its
// InitGame line are skipped. A game that the file ends inside, or that the next InitGame
// line interrupts (a server restarted without ShutdownGame), is returned as it stands,
// without the closing bookkeeping; the interrupting line starts the next game.
// Lines without a time stamp are skipped with a warning.
std::unique_ptr<Game> read_game(LogReader& log);
