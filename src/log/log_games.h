#pragma once
// Reads the games of a log in log order, on several threads where there are cores for
// them: the log is cut into parts at InitGame lines (log/log_cutter), worker threads read
// the parts into games, and the games come back in log order, each with the console text
// that reading it printed. What the caller gets, and what the console shows, is what
// reading the games one after another with read_game gives.

#include <cstddef>
#include <functional>
#include <memory>

#include "log/game.h"
#include "log/game_reader.h"
#include "log/log_reader.h"

struct LogGamesReading {
  int workers = 0;  // threads that read parts of the log; 0: this thread reads every game
  size_t block_size = size_t{1} << 19;  // bytes of a read of the log, and of a part
  // Work on each game as soon as it is read, on the thread that read it, before take gets
  // it (so it is shared by the workers); it must not print, and may be empty.
  std::function<void(Game&)> after_read;
  // With the games' own texts (the reading below that hands them to take): work on each
  // game and its text on the thread that read it, after after_read; it must not print,
  // and may be empty.
  std::function<void(Game&, GameText&)> after_text;
};

// Reads every game of the log that source gives as read_game does, one after another, and hands
// each to take on the calling thread, in log order. The console text of reading a game (the
// warnings about its lines and the lines before it) is printed on the calling thread just before
// take gets the game, and the text after the last game after it, so the console and the warning
// counts are those of reading the games on this thread. At most a few parts are read ahead of take,
// so the memory held is bounded by what take keeps.
void read_log_games(const LogSource& source, const LogGamesReading& how,
                    const std::function<void(std::unique_ptr<Game>)>& take);

// The same, each game handed to take with its own text (read_game's GameText), whose
// offsets count the bytes of the whole log that source gives.
void read_log_games(const LogSource& source, const LogGamesReading& how,
                    const std::function<void(std::unique_ptr<Game>, GameText)>& take);
