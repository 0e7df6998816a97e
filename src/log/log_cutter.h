#pragma once
// Cuts a log into parts that can be read into games each on its own: a part ends just
// before a line whose keyword is InitGame, found with the exact line rules of LogReader
// (control bytes before a line skipped, a line longer than 4095 characters going on as a
// line of its own), so that reading the parts one after another gives the lines, the games
// and the warnings of reading the whole log: a game ends where the next InitGame line
// starts, as it ends at the end of its part. The log is read once, in order; it need not be
// seekable.
//
// A part is handed over in one or more pieces: a part whose game runs on for long (no
// InitGame line for many bytes) is handed over as its bytes come, so the bytes held here
// stay bounded by a few blocks whatever the log holds.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "log/log_reader.h"

// The next bytes of the log, in order. They stay valid while the piece lives, and are
// followed by kLineScanPad readable bytes (LogReader can read them where they lie).
struct LogPiece {
  std::shared_ptr<const char[]> block;  // holds the bytes (shared by the pieces of a read)
  const char* data = nullptr;
  size_t size = 0;
  uint64_t offset = 0;     // where the bytes lie in the log: bytes of the log before them
  bool ends_part = false;  // the part ends with these bytes: the next piece starts a new one
  std::string_view bytes() const { return {data, size}; }
};

class LogCutter {
 public:
  // Reads the log from source in reads of block_size bytes. At the end of each read a part
  // is cut at the last InitGame line found, and wherever a part would hold more than
  // kPartGames InitGame lines.
  LogCutter(LogSource source, size_t block_size);
  LogCutter(const LogCutter&) = delete;
  LogCutter& operator=(const LogCutter&) = delete;

  // The next piece of the log, or none after the last (whose ends_part is true; a log
  // without bytes is one empty piece).
  std::optional<LogPiece> next_piece();

  static constexpr int kPartGames = 64;

 private:
  // Reads the next block behind the bytes not yet handed over, into a new buffer.
  void read_block();
  // Decides the InitGame candidates not yet decided, cutting parts where lines with them
  // start; then hands over the decided bytes of a long part.
  void cut();
  // Decides the candidate "InitGame:" at `at`: false when more bytes are needed. Stores
  // the start of its line in game_start when that line's keyword is InitGame.
  bool decide(size_t at, std::optional<size_t>& game_start);
  // Makes line_start_ the last place a line is looked for at or before searched_.
  void advance_line_start();
  // Hands the bytes from head_ up to end over as a piece.
  void hand_over(size_t end, bool ends_part);

  LogSource source_;
  size_t block_size_;
  std::shared_ptr<char[]> buffer_;  // the bytes read, position 0 first
  size_t size_ = 0;
  bool log_ended_ = false;
  bool finished_ = false;
  // Positions within the buffer:
  size_t head_ = 0;             // the first byte not yet handed over
  uint64_t head_offset_ = 0;    // its offset in the log
  size_t searched_ = 0;         // candidates before it are decided
  size_t line_start_ = 0;       // a line is looked for from here: after the last line decided
  size_t part_bytes_ = 0;       // bytes of the current part handed over already
  int part_games_ = 0;          // InitGame lines of the current part
  std::deque<LogPiece> ready_;  // pieces cut, in order
};
