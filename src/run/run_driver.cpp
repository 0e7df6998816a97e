#include "run/run_driver.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "log/game_reader.h"
#include "log/map_names.h"
#include "log/settings.h"
#include "pages/page_generator.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/memory_count.h"
#include "tools/file_handle.h"

namespace {

// Reads the games of the log; each is kept (its number printed) or dropped at once.
std::vector<std::unique_ptr<Game>> read_games(LogReader& log) {
  std::vector<std::unique_ptr<Game>> games;
  while (!log.at_end() && games.size() < kMaxGames) {
    // Standard error is buffered: what the games so far printed is shown before the next
    // one is read, so the console follows the progress game by game.
    std::fflush(stderr);
    std::unique_ptr<Game> game = read_game(log);
    if (!game) break;
    const int n = static_cast<int>(games.size());
    game->index = n;
    if (game->complete == 1) {
      std::fprintf(stderr, "%02i ", n);
    } else if (settings().keep_all_games) {
      std::fprintf(stderr, " %02i ", n);
    } else {
      continue;
    }
    games.push_back(std::move(game));
  }
  return games;
}

}  // namespace

void print_memory_line(int64_t bytes) {
  std::fprintf(stderr, "  using %li MB %06li bytes of memory\n", static_cast<long>(bytes / 1000000),
               static_cast<long>(bytes % 1000000));
}

bool process_log(const char* path) {
  FileHandle file = open_file(path, "rb");
  if (!file) {
    std::fprintf(stderr, "failed to open '%s'\n", path);
    return false;
  }
  zel_cstack_ptr formula(formula_compile(settings().formula_text.value_or("").c_str()));
  if (!formula) {
    file.reset();
    std::fprintf(stderr, "calculation for effectiveness was messed up\n");
    return false;
  }

  (void)map_names_load("maps.txt");  // optional: without it the short names are shown

  LogReader log(file.get());
  std::vector<std::unique_ptr<Game>> games = read_games(log);
  std::fprintf(stderr, "\n  parsed %i games\n", static_cast<int>(games.size()));
  // A log that cannot be read to its end is reported; the games read before go on as usual.
  const int read_error = log.read_error();
  if (read_error != 0)
    std::fprintf(stderr, "failed to read '%s': %s\n", path, std::strerror(read_error));
  std::fflush(stderr);
  file.reset();

  std::unique_ptr<AllGames> totals = all_games_new();
  int64_t memory = 0;
  for (auto& game : games) {
    memory += game_mem(*game);
    (void)all_games_add_game(totals.get(), game.get());  // neither is null here
    for (auto& player : game->players)
      derive_player_figures(*player, formula.get());
  }
  for (auto& player : totals->players)
    derive_player_figures(*player, formula.get());
  memory += all_games_mem(*totals);
  print_memory_line(memory);
  std::fprintf(stderr, "  writing HTML-pages and png-images\n");
  // Standard error is buffered: the console shows everything so far before the pages,
  // which may take long, are written.
  std::fflush(stderr);
  const Settings& s = settings();
  const bool written =
      generate_pages(games, *totals, s.formula_text.value_or("").c_str(),
                     s.output_dir.value_or("").c_str(), s.template_dir.value_or("").c_str());

  std::fprintf(stderr, "\ndone\n");
  std::fflush(stderr);
  map_names_free();
  return written && read_error == 0;
}
