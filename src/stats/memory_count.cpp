/*
 * Estimates the bytes a game, its players and the all-games totals take: each record counts its
 * own size, each present text its length plus one, each list or series its zel_iarray_mem figure,
 * and weapon statistics their record size when present. game_mem adds every player's figure, and
 * all_games_mem every totals player's.
 */
#include "stats/memory_count.h"

namespace {

int64_t text_mem(const std::optional<std::string>& text) {
  // "abc" counts 4 bytes, "" counts 1, and no text counts 0.
  return text ? static_cast<int64_t>(text->size()) + 1 : 0;
}

int64_t series_mem(const TeamSeries& series) {
  int64_t sum = 0;
  // Each list in the series adds its own zel_iarray_mem figure.
  for (const auto& s : series)
    sum += zel_iarray_mem(s.get());
  return sum;
}

int64_t stats_mem(const std::unique_ptr<WeaponStats>& stats) {
  return stats ? static_cast<int64_t>(sizeof(WeaponStats)) : 0;
}

}  // namespace

int64_t game_player_mem(const GamePlayer& p) {
  return static_cast<int64_t>(sizeof(GamePlayer)) + text_mem(p.name) + text_mem(p.raw_name) +
         zel_iarray_mem(p.event_causes.get()) + zel_iarray_mem(p.event_victims.get()) +
         zel_iarray_mem(p.event_frags.get()) + zel_iarray_mem(p.event_times.get()) +
         stats_mem(p.weapon_stats);
}

int64_t game_mem(const Game& game) {
  // The player slots count as player_count pointers, while the loop below adds the players held in
  // game.players.
  int64_t sum = static_cast<int64_t>(sizeof(Game)) + text_mem(game.map_name) +
                text_mem(game.host_name) + series_mem(game.capture_values) +
                series_mem(game.capture_times) + series_mem(game.score_values) +
                series_mem(game.score_times) +
                static_cast<int64_t>(game.player_count) * static_cast<int64_t>(sizeof(void*));
  for (const auto& p : game.players)
    sum += game_player_mem(*p);
  return sum;
}

int64_t all_games_player_mem(const AllGamesPlayer& player) {
  return static_cast<int64_t>(sizeof(AllGamesPlayer)) + static_cast<int64_t>(player.name.size()) +
         1 + stats_mem(player.weapon_stats);
}

int64_t all_games_mem(const AllGames& totals) {
  // The player slots belong to the record.
  int64_t sum = static_cast<int64_t>(sizeof(AllGames)) +
                static_cast<int64_t>(totals.players.capacity() * sizeof(void*)) +
                stats_mem(totals.weapon_stats);
  for (const auto& p : totals.players)
    sum += all_games_player_mem(*p);
  return sum;
}
