#include "run/run_driver.h"

#include <cstdio>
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
std::vector<std::unique_ptr<Game>> read_games(std::FILE* file) {
  std::vector<std::unique_ptr<Game>> games;
  LogReader log(file);
  while (!log.at_end() && games.size() < kMaxGames) {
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

int process_log(const char* path) {
  FileHandle file = open_file(path, "rb");
  if (!file) {
    std::fprintf(stderr, "failed to open '%s'\n", path);
    return 0;
  }
  zel_cstack_ptr formula(formula_compile(settings().formula_text.value_or("").c_str()));
  if (!formula) {
    file.reset();
    std::fprintf(stderr, "calculation for effectiveness was messed up\n");
    return 0;
  }

  map_names_load("maps.txt");  // optional: without it the short names are shown

  std::vector<std::unique_ptr<Game>> games = read_games(file.get());
  std::fprintf(stderr, "\n  parsed %i games\n", static_cast<int>(games.size()));
  file.reset();

  std::unique_ptr<AllGames> totals = all_games_new();
  int64_t memory = 0;
  for (auto& game : games) {
    memory += game_mem(*game);
    all_games_add_game(totals.get(), game.get());
    for (auto& player : game->players)
      derive_player_figures(*player, formula.get());
  }
  for (auto& player : totals->players)
    derive_player_figures(*player, formula.get());
  memory += all_games_mem(*totals);
  print_memory_line(memory);
  std::fprintf(stderr, "  writing HTML-pages and png-images\n");
  const Settings& s = settings();
  const int written =
      generate_pages(games, *totals, s.formula_text.value_or("").c_str(),
                     s.output_dir.value_or("").c_str(), s.template_dir.value_or("").c_str());

  std::fprintf(stderr, "\ndone\n");
  map_names_free();
  return written == 1 ? 1 : 0;
}
