#pragma once
// The awards of a game or of all games: the player with the largest value of one field.
// One rule serves the award name tags, the award conditions and the award counters.

#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "stats/all_games.h"

// The position of the award winner among players: entry 0 to start, a later entry wins
// only with a strictly greater value, so the first of equal players wins. -1 (no winner)
// for an empty list.
template <typename Player, typename Field>
int award_winner(const std::vector<std::unique_ptr<Player>>& players, Field field) {
  if (players.empty()) return -1;
  int best = 0;
  for (size_t i = 1; i < players.size(); ++i) {
    if ((*players[i]).*field > (*players[static_cast<size_t>(best)]).*field)
      best = static_cast<int>(i);
  }
  return best;
}

// The largest value of a field over every player, starting from 0: 0 for an empty list or
// when every value is negative (or NaN). Doubles are cut toward zero.
template <typename Player, typename Field>
int32_t award_count(const std::vector<std::unique_ptr<Player>>& players, Field field) {
  using Value = std::remove_cvref_t<decltype((*players.front()).*field)>;
  Value best = 0;
  for (const auto& p : players) {
    if ((*p).*field > best) best = (*p).*field;
  }
  if constexpr (std::is_floating_point_v<Value>) {
    // A formula may give any double: the counter saturates at the int range.
    if (!(best < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(best);
}

// The award winners among the players of all games (positions, -1 for none), found once
// per run: every all-games player page asks for them.
struct AllGamesAwards {
  int fragmaster = -1;     // frags
  int easyprey = -1;       // deaths
  int longtime = -1;       // play_time
  int fool = -1;           // suicides
  int effectiveness = -1;  // effectiveness
  int robustness = -1;     // avg_lifetime
};

AllGamesAwards all_games_awards(const AllGames& totals);
