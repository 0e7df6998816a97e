/*
 * Fills in the two figures derived per player record, and gives the frags-per-hour rate.
 */
#include "stats/derived_figures.h"

#include "stats/formula.h"

namespace {

// play_time per death; the whole play time for a player who never died.
template <typename Player>
double average_lifetime(const Player& p) {
  double lifetime = p.play_time;
  // With no deaths the whole play time stands. For example, 600 seconds over 3 deaths gives 200.
  if (p.deaths != 0) lifetime /= p.deaths;
  return lifetime;
}

}  // namespace

void derive_player_figures(GamePlayer& player, const zel_cstack* formula) {
  player.effectiveness = game_player_effectiveness(player, formula);
  player.avg_lifetime = average_lifetime(player);
}

void derive_player_figures(AllGamesPlayer& player, const zel_cstack* formula) {
  player.effectiveness = all_games_player_effectiveness(player, formula);
  player.avg_lifetime = average_lifetime(player);
}

double frags_per_hour(int32_t seconds, int32_t frags) {
  // The division comes first: 1800 seconds with 45 frags gives 3600 / 1800 * 45 = 90.
  return seconds == 0 ? 0.0 : 3600.0 / seconds * frags;
}
