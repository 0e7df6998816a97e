/*
 * Ranks a game's players by frags through a stable sort of their indices, so equal frags keep
 * their order in game.players.
 */
#include "stats/ranking.h"

#include <algorithm>
#include <numeric>

std::vector<int> rank_by_frags(const Game& game) {
  std::vector<int> order(game.players.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return game.players[static_cast<size_t>(a)]->frags >
           game.players[static_cast<size_t>(b)]->frags;
  });
  return order;
}
