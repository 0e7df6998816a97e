#include "run/run_driver.h"

#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/console.h"
#include "log/game_reader.h"
#include "log/log_files.h"
#include "log/log_games.h"
#include "log/map_names.h"
#include "runtime/settings.h"
#include "output/output_folder.h"
#include "pages/page_generator.h"
#include "run/data_files.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/memory_count.h"

namespace {

// What reading the logs kept and left out.
struct ReadGames {
  GameList games;    // the latest games kept, oldest first, each numbered by its place
  int retained = 0;  // games read that the rules keep (complete ones, all with -a)
  int left_out = 0;  // games without an Exit line left out (without -a)
};

// The cores this run may use (those of its CPU affinity, as taskset or a container's CPU set
// leave it): on one core the log is read on this thread alone, which costs least.
int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

// Whether the rules keep a game: one that ended with an Exit line, or any with -a.
bool kept_by_rules(const Game& game) {
  return game.complete == 1 || settings().keep_all_games;
}

// Reads the games of the log and keeps the latest max_games of those the rules keep: a
// game that leaves the window is freed at once, so memory is bounded by max_games and not
// by the log. Each game the rules keep prints its number among them as it is read (so the
// numbers are the games of the log, while game_000 is the oldest game kept); a game
// without an Exit line is dropped at once without -a, and its number is not printed. The
// log is read on every core (log/log_games), with the games and the console as if read one
// after another; the figures of the players of the games kept are derived there.
ReadGames read_games(LogFiles& logs, int max_games, const zel_cstack* formula) {
  ReadGames read;
  std::deque<std::unique_ptr<Game>> window;
  std::fflush(stderr);
  LogGamesReading how;
  const int cores = usable_cores();
  how.workers = cores > 1 ? cores : 0;
  // The players' figures of a game the rules keep are derived where it is read, so every
  // core shares that work too.
  how.after_read = [formula](Game& game) {
    if (!kept_by_rules(game)) return;
    for (auto& player : game.players)
      derive_player_figures(*player, formula);
  };
  const LogSource source = [&logs](char* buffer, size_t size) { return logs.read(buffer, size); };
  read_log_games(source, how, [&](std::unique_ptr<Game> game) {
    if (game->complete == 1) {
      print_progress("%02i ", read.retained);
    } else if (settings().keep_all_games) {
      print_progress(" %02i ", read.retained);
    } else {
      ++read.left_out;
    }
    if (kept_by_rules(*game)) {
      ++read.retained;
      if (window.size() == static_cast<size_t>(max_games)) window.pop_front();
      window.push_back(std::move(game));
    }
    // Standard error is buffered: what the games so far printed is shown before the next
    // one is read, so the console follows the progress game by game.
    std::fflush(stderr);
  });
  read.games.reserve(window.size());
  for (auto& game : window) {
    game->index = static_cast<int32_t>(read.games.size());
    read.games.push_back(std::move(game));
  }
  return read;
}

// The paths of the logs, each in quotes, separated by ", ".
std::string quoted_list(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    if (!list.empty()) list += ", ";
    list += "'" + path + "'";
  }
  return list;
}

// The lines after the "parsed" line: what was left out of the site, when anything was.
void print_left_out(const ReadGames& read) {
  const int kept = static_cast<int>(read.games.size());
  if (kept < read.retained)
    print_progress("  kept the latest %i of %i games\n", kept, read.retained);
  if (read.left_out > 0) {
    print_progress("  %i %s without an Exit line left out (-a keeps them)\n", read.left_out,
                   read.left_out == 1 ? "game" : "games");
  }
}

// The one line of a run that keeps no game: which logs, why, and that nothing was written.
void print_nothing_written(const ReadGames& read, const std::vector<std::string>& logs) {
  const std::string list = quoted_list(logs);
  const std::string output_dir = settings().output_dir.value_or("");
  if (read.left_out > 0) {
    std::fprintf(stderr,
                 "no game with an Exit line in %s (%i without one; -a keeps them): "
                 "nothing written to '%s'\n",
                 list.c_str(), read.left_out, output_dir.c_str());
  } else {
    std::fprintf(stderr, "no game in %s: nothing written to '%s'\n", list.c_str(),
                 output_dir.c_str());
  }
}

}  // namespace

void print_memory_line(int64_t bytes) {
  print_progress("  using %li MB %06li bytes of memory\n", static_cast<long>(bytes / 1000000),
                 static_cast<long>(bytes % 1000000));
}

RunOutcome process_log(const std::vector<std::string>& paths) {
  const Settings& s = settings();
  // The folder of an earlier run is locked before the logs are read (which may take long),
  // so that a run that finds another one writing it ends at once.
  OpenedFolder output = lock_output_folder(s.output_dir.value_or("").c_str());
  if (output.how == FolderOpening::busy || output.how == FolderOpening::failed) {
    std::fflush(stderr);
    return output.how == FolderOpening::busy ? RunOutcome::output_busy : RunOutcome::failed;
  }

  LogFiles logs(paths);
  // The system's reason on a line of its own: an absent log (before the first rotation)
  // and one that the user of the run may not read call for different mends.
  for (const LogFiles::Failure& failure : logs.failures()) {
    std::fprintf(stderr, "failed to open '%s'\n", failure.path.c_str());
    std::fprintf(stderr, "  %s\n", std::strerror(failure.error));
  }
  if (!logs.stream()) return RunOutcome::failed;
  const bool open_failed = !logs.failures().empty();

  zel_cstack_ptr formula(formula_compile(settings().formula_text.value_or("").c_str()));
  if (!formula) {
    std::fprintf(stderr, "calculation for effectiveness was messed up\n");
    return RunOutcome::failed;
  }

  // Optional: without it the short names are shown, and the console says so (a file that
  // is there but cannot be read has said why already). The start folder's comes first,
  // then the one installed with korvane.
  const std::string maps = find_data_file("maps.txt", settings().data_dir);
  errno = 0;
  if (!map_names_load(maps.c_str()) && errno == ENOENT) {
    print_progress("  maps.txt not read: %s; long map names off\n",
                   std::strerror(errno != 0 ? errno : ENOENT));
  }

  ReadGames read = read_games(logs, settings().max_games, formula.get());
  print_progress("\n  parsed %i games\n", read.retained);
  print_left_out(read);
  // A log that cannot be read to its end is reported; the games read before go on as usual.
  bool read_failed = false;
  for (const LogFiles::Failure& failure : logs.failures()) {
    if (failure.opening) continue;
    std::fprintf(stderr, "failed to read '%s': %s\n", failure.path.c_str(), failure.reason());
    read_failed = true;
  }
  if (read.games.empty()) {
    // A run that keeps no game (an empty or rotated-away log) leaves the site as it is.
    print_nothing_written(read, logs.opened());
    std::fflush(stderr);
    map_names_free();
    return RunOutcome::failed;
  }
  std::fflush(stderr);
  GameList& games = read.games;

  std::unique_ptr<AllGames> totals = all_games_new();
  int64_t memory = 0;
  for (auto& game : games) {
    memory += game_mem(*game);
    (void)all_games_add_game(totals.get(), game.get());  // neither is null here
  }
  for (auto& player : totals->players)
    derive_player_figures(*player, formula.get());
  memory += all_games_mem(*totals);
  print_memory_line(memory);
  print_progress("  writing HTML-pages and png-images\n");
  // Standard error is buffered: the console shows everything so far before the pages,
  // which may take long, are written.
  std::fflush(stderr);
  if (!output.folder) output = open_output_folder(s.output_dir.value_or("").c_str());
  if (output.how == FolderOpening::busy) {
    std::fflush(stderr);
    map_names_free();
    return RunOutcome::output_busy;
  }
  bool written =
      output.folder && generate_pages(games, *totals, s.formula_text.value_or("").c_str(),
                                      *output.folder, s.template_dir.value_or("").c_str());
  // The files of earlier runs that are no longer in the site go, once the site is whole.
  if (output.folder && !output.folder->finish(written)) written = false;

  print_progress("\ndone\n");
  std::fflush(stderr);
  map_names_free();
  return written && !open_failed && !read_failed ? RunOutcome::done : RunOutcome::failed;
}
