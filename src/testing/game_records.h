#pragma once
// Test helpers: games and players built by hand, for the writers' tests.

#include <cstdint>
#include <memory>

#include "log/game.h"

namespace testing_support {

// A new game of game_type whose index (the number in its pages' names) is index.
inline std::unique_ptr<Game> make_game(int game_type, int index = 0) {
  auto game = game_new();
  game->game_type = static_cast<int8_t>(game_type);
  game->index = index;
  return game;
}

// Adds a player named name with frags and ten minutes (600 seconds) of play.
inline GamePlayer& add_player(Game& game, const char* name, int frags) {
  int position = game_add_player(game, game.player_count, 0);
  GamePlayer& p = *game.players[static_cast<size_t>(position)];
  p.name = name;
  p.frags = frags;
  p.play_time = 600;
  return p;
}

}  // namespace testing_support
