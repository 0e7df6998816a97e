// Fuzz target: arbitrary bytes read as a log through the cutter on worker threads must give
// what reading them one game after another on this thread gives: the same games with every
// figure counted, the same console text in the same places, the same warning counts (the
// line that -q prints) and the same error that ends the run, if one does. On a difference
// both transcripts are printed and the target aborts.
//
// The first bytes of the input choose the way of reading, the rest is the log:
//   byte 0     bits 0-1: 1 to 4 workers; bit 2: -q; bit 3: -r (blanks in names become '_')
//   byte 1     the block size of the cutter: 1 to 200 bytes (so that cuts fall everywhere),
//              or from 200 up, 1 KB to 56 KB
//   byte 2     the bytes each read of the log gives at most (0: as many as asked for)
//   bytes 3-4  where the log is split in two, as a rotated pair read as one is: no read
//              goes across that place (an offset modulo the log's size plus one)
// The reading on this thread gets the log in whole reads.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "log/game.h"
#include "log/log_games.h"
#include "log/log_reader.h"
#include "runtime/console.h"
#include "runtime/settings.h"
#include "runtime/work_ahead.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "testing/game_dump.h"

namespace {

constexpr size_t kHeader = 5;

// Standard error as it was when the target started: a difference is reported there, since
// the fuzzer may close the target's own (-close_fd_mask, as scripts/fuzz runs it).
const int kReport = dup(2);

struct Way {
  LogGamesReading how;
  size_t step = 0;      // bytes a read gives at most; 0: no limit
  size_t boundary = 0;  // no read goes across this offset
};

// Gives log in reads of at most step bytes (0: no limit), none across boundary.
LogSource log_source(std::string_view log, size_t step, size_t boundary) {
  auto position = std::make_shared<size_t>(0);
  return [log, step, boundary, position](char* buffer, size_t size) {
    size_t n = std::min(size, log.size() - *position);
    if (step > 0) n = std::min(n, step);
    if (*position < boundary) n = std::min(n, boundary - *position);
    std::copy_n(log.data() + *position, n, buffer);
    *position += n;
    return n;
  };
}

// What reading the log gives: the console, with the dump of each game where the caller
// gets it, the error that ended the reading (if one did), then the warnings counted. The
// reading runs as work ahead of its turn on this thread, so that its console text, the
// foundation library's messages and an error that would end the process are kept as text
// instead, whichever thread met them.
std::string transcript(std::string_view log, const Way& way) {
  static const zel_cstack* formula = formula_compile("F-((D/2)+(S))").release();
  LogGamesReading how = way.how;
  // As a run does: the figures of the players are derived where the game is read.
  how.after_read = [](Game& game) {
    for (auto& player : game.players)
      derive_player_figures(*player, formula);
  };
  reset_log_warnings();
  std::string text;
  WorkAhead work;
  const bool read_all = work.run([&] {
    read_log_games(log_source(log, way.step, way.boundary), how, [&](std::unique_ptr<Game> game) {
      text += work.take_console();
      text += "<game>\n" + testing_support::game_dump(*game) + "</game>\n";
    });
  });
  text += work.take_console();
  if (!read_all) text += "<fatal>" + work.fatal().value_or("") + "</fatal>\n";
  text += "<summary>" + log_warning_summary() + "</summary>\n";
  return text;
}

// The line where the texts first differ, counting from 1.
size_t first_different_line(const std::string& a, const std::string& b) {
  const auto [at, unused] =
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin());
  (void)unused;
  return 1 + static_cast<size_t>(std::count(a.begin(), at, '\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const std::string_view log(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);

  Way threaded;
  threaded.how.workers = 1 + (data[0] & 3);
  threaded.how.block_size = data[1] < 200 ? size_t{1} + data[1] : (data[1] - size_t{199}) * 1024;
  threaded.step = data[2];
  threaded.boundary = ((size_t{data[3]} << 8) | data[4]) % (log.size() + 1);
  // Set before any thread starts, read-only while they run.
  settings().quiet = (data[0] & 4) != 0;
  settings().replace_spaces = (data[0] & 8) != 0;

  Way one_thread;
  one_thread.how.workers = 0;
  const std::string expected = transcript(log, one_thread);
  const std::string actual = transcript(log, threaded);
  if (actual != expected) {
    dprintf(kReport >= 0 ? kReport : 2,
            "read on %d workers in blocks of %zu bytes, reads of at most %zu bytes, split "
            "at %zu: differs from the reading on one thread at line %zu\n"
            "--- one thread:\n%s--- workers:\n%s---\n",
            threaded.how.workers, threaded.how.block_size, threaded.step, threaded.boundary,
            first_different_line(actual, expected), expected.c_str(), actual.c_str());
    std::abort();
  }
  return 0;
}
