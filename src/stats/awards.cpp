/*
 * Finds the all-games award winners in one pass over the totals. Each award holds the position of
 * the first player with the largest value of one field, or -1 when there are no players.
 */
#include "stats/awards.h"

AllGamesAwards all_games_awards(const AllGames& totals) {
  const auto& all = totals.players;
  AllGamesAwards a;
  a.fragmaster = award_winner(all, &AllGamesPlayer::frags);
  a.easyprey = award_winner(all, &AllGamesPlayer::deaths);
  a.longtime = award_winner(all, &AllGamesPlayer::play_time);
  a.fool = award_winner(all, &AllGamesPlayer::suicides);
  a.effectiveness = award_winner(all, &AllGamesPlayer::effectiveness);
  a.robustness = award_winner(all, &AllGamesPlayer::avg_lifetime);
  return a;
}
