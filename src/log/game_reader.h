#pragma once
// Splits a games.log into games: a game runs from its InitGame line to its ShutdownGame
// line, and every line between is handed to the handler of its keyword.

#include <cstdint>
#include <memory>
#include <string>

#include "log/game.h"
#include "log/log_reader.h"

// A game's own text as the log has it: what the history store keeps of a game, and how it
// knows the game again.
struct GameText {
  // Every line the reader returned from the game's InitGame line to its last line, each
  // ended by "\n" (lines without a time stamp included; the line of the next game not).
  std::string lines;
  bool shut_down = false;  // it ended with its ShutdownGame line
  // Where its lines lie in the reader's bytes: the first character of its InitGame line,
  // and just past its last line (its line end included); for a game that the next
  // InitGame line interrupts, where that line starts.
  uint64_t begin = 0;
  uint64_t end = 0;
};

// The next game of the log, or null when no further game starts. Lines before its
// InitGame line are skipped. A game that the file ends inside, or that the next InitGame
// line interrupts (a server restarted without ShutdownGame), is returned as it stands,
// without the closing bookkeeping; the interrupting line starts the next game.
// Lines without a time stamp are skipped with a warning. With text, the game's own text
// goes there (replacing what it held).
std::unique_ptr<Game> read_game(LogReader& log, GameText* text = nullptr);
