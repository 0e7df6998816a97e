// Fuzz target: arbitrary bytes as a games.log, read game by game, added to the totals,
// with every derived figure, outcome, accuracy and date and every player name rendered.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "log/game_reader.h"
#include "log/player_name.h"
#include "stats/accuracy.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/game_outcome.h"
#include "stats/memory_count.h"
#include "tables/game_date_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Compiled on the first input only and released from its owner, so this one compiled formula
  // serves every later input.
  static zel_cstack* formula = formula_compile("F-((D/2)+(S))").release();
  // An empty input is read from an empty temporary file rather than from a memory stream of zero
  // bytes.
  std::FILE* file = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
  if (!file) return 0;
  LogReader log(file);
  std::vector<std::unique_ptr<Game>> games;
  // At most 1024 games are kept per input, which bounds time and memory; a null game ends the log.
  while (games.size() < 1024) {
    std::unique_ptr<Game> game = read_game(log);
    if (!game) break;
    games.push_back(std::move(game));
  }
  std::fclose(file);

  auto totals = all_games_new();
  int64_t memory = 0;
  double figures = 0;
  for (auto& game : games) {
    memory += game_mem(*game);
    // Every figure computed below is summed into figures, which ends in a volatile, so none of
    // these calls can be dropped as unused.
    figures += game_outcome(*game).red;
    if (game->date) figures += static_cast<double>(game_date_text(*game->date).size());
    if (const std::optional<WeaponStats> stats = game_weapon_stats(*game)) {
      figures += overall_accuracy(*stats).value_or(0);
      for (int weapon = 0; weapon < kStatWeapons; ++weapon)
        figures += weapon_accuracy(*stats, weapon).value_or(0);
    }
    if (!all_games_add_game(totals.get(), game.get())) std::abort();  // never null here
    for (auto& player : game->players) {
      derive_player_figures(*player, formula);
      const char* name = player->name ? player->name->c_str() : nullptr;
      // Both forms of rendering are run, and a player without a name passes null.
      render_name(name, true);
      render_name(name, false);
    }
  }
  // Derived only after every game is added, so each player's figures cover all games.
  for (auto& player : totals->players)
    derive_player_figures(*player, formula);
  memory += all_games_mem(*totals);
  volatile int64_t sink = memory;  // keeps the count from being optimised away
  volatile double figures_sink = figures;
  (void)sink;
  (void)figures_sink;
  return 0;
}
