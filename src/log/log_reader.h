#pragma once
// Reads a games.log line by line. A line starts at the first byte from 32 up (line ends
// and other control bytes before it are skipped) and ends before the first byte below 16
// (line feed, carriage return, tab). Bytes from 128 up are ordinary text, since names and
// chat lines come in UTF-8 or Latin-1. A line holds at most 4095 characters: of a longer
// one, the 4096th character is lost and the rest comes back as a line of its own. A last
// line without a line end is not returned (the server may still be writing it).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// Where a line lies in bytes held in memory, by the rules above.
struct LineSpan {
  size_t start = 0;       // the line's first character (control bytes before it skipped)
  size_t length = 0;      // its characters, at most 4095
  size_t next = 0;        // where the search for the line after it starts
  bool complete = false;  // false: the bytes end before the line does
};

// Bytes a caller of find_log_line keeps readable after the bytes it hands in (their values
// do not matter): the search tests blocks at a time.
inline constexpr size_t kLineScanPad = 16;

// The line that starts at or after `from` in data[0, size), which must be followed by
// kLineScanPad readable bytes. When the bytes end before the line does (or before it
// starts), complete is false and start is where the line starts, or size: more bytes are
// needed, and at the end of the log the unfinished line is not returned.
LineSpan find_log_line(const char* data, size_t from, size_t size);

// Where the bytes of a log come from: puts up to size next bytes into buffer and returns
// how many; 0 at the end of the log.
using LogSource = std::function<size_t(char* buffer, size_t size)>;

class LogReader {
 public:
  // Reads from file, which stays open and owned by the caller.
  explicit LogReader(std::FILE* file);
  // Reads what source gives.
  explicit LogReader(LogSource source);
  // Reads the bytes in memory, which stay valid while the reader lives and are followed by
  // kLineScanPad readable bytes; the lines returned point into them.
  explicit LogReader(std::string_view bytes);
  // A reader holds the position within its file: a copy would read the same bytes twice.
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // The next line, valid until the next call; none at the end of the file.
  std::optional<std::string_view> read_log_line();

  // Makes the line just returned the next one again (a game framing that meets the start
  // of the next game hands it back this way).
  void unread_line();

  // Where the reader stands, in bytes from the first byte it read: the offset just past
  // the line returned last (its line end included), where the search for the next line
  // starts.
  uint64_t offset() const { return base_ + pos_; }

  // The offset of the first character of the line returned last.
  uint64_t line_offset() const { return base_ + last_start_; }

  // True once a read has run into the end of the file, or into a read error.
  bool at_end() const { return at_end_; }

  // The system's error number of a read of the file that failed (the lines before it were
  // returned), or 0 when every read succeeded up to the end of the file.
  int read_error() const { return read_error_; }

  static constexpr size_t kLineLimit = 4096;  // positions of the line buffer, NUL included

 private:
  // Makes at least `want` bytes available from pos_ on, keeping the bytes from pos_ on;
  // false when the file has fewer.
  bool fill(size_t want);
  // Reads behind end_ until `want` bytes are there; false when the file has fewer.
  bool read_until(size_t want);

  std::FILE* file_ = nullptr;
  LogSource source_;                // when there is no file
  std::unique_ptr<char[]> buffer_;  // the bytes read from either, or none
  const char* data_ = nullptr;      // the buffer, or the bytes in memory
  size_t pos_ = 0;                  // next byte to read
  size_t end_ = 0;                  // end of the bytes read from the file
  size_t last_start_ = 0;
  uint64_t base_ = 0;  // the offset of the buffer's first byte
  bool at_end_ = false;
  int read_error_ = 0;
};
