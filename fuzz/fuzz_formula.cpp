// Fuzz target: arbitrary text as an effectiveness formula, checked as the command line
// checks it, compiled and evaluated for a game player and a player over all games.

#include <cstdint>
#include <string>

#include "stats/formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)formula_problem(text);
  zel_cstack_ptr compiled(formula_compile(text.c_str()));
  if (!compiled) return 0;
  GamePlayer player;
  player.frags = 7;
  player.deaths = 3;
  player.play_time = 0;
  AllGamesPlayer all;
  all.kills = -4;
  all.team_kills = 2;
  volatile double a = game_player_effectiveness(player, compiled.get());
  volatile double b = all_games_player_effectiveness(all, compiled.get());
  (void)a;
  (void)b;
  return 0;
}
