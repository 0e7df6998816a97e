/*
 * Sets how a run reads its games: the worker count comes from usable_cores, and the optional
 * per-game step derives player figures only for games kept_by_rules accepts.
 */
#include "run/game_reading.h"

#include <sched.h>

#include <thread>

#include "runtime/console.h"
#include "runtime/settings.h"
#include "stats/derived_figures.h"

int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

bool kept_by_rules(const Game& game) {
  return game.complete == 1 || settings().keep_all_games;
}

LogGamesReading reading_on_cores(const zel_cstack* formula) {
  LogGamesReading how;
  const int cores = usable_cores();
  // A result of 1, or 0 from hardware_concurrency, gives 0 workers, so reading stays on this
  // thread.
  how.workers = cores > 1 ? cores : 0;
  if (formula) {
    how.after_read = [formula](Game& game) {
      if (!kept_by_rules(game)) return;
      for (auto& player : game.players)
        derive_player_figures(*player, formula);
    };
  }
  return how;
}

void print_game_number(const Game& game, int64_t number) {
  // Game 7 prints "07 " when complete and " 07 " otherwise.
  print_progress(game.complete == 1 ? "%02lli " : " %02lli ", static_cast<long long>(number));
}
