/*
 * Turns WeaponStats figures into hit percentages, per weapon and over every weapon but the
 * gauntlet, and sums the figures of a game's entries that have any.
 */
#include "stats/accuracy.h"

namespace {

std::optional<double> percent(int64_t hits, int64_t shots) {
  // No shots gives none rather than a division by zero: the gauntlet's hits with 0 shots give
  // none.
  if (shots <= 0) return std::nullopt;
  return 100.0 * static_cast<double>(hits) / static_cast<double>(shots);
}

}  // namespace

std::optional<double> weapon_accuracy(const WeaponStats& stats, int weapon) {
  if (weapon < 0 || weapon >= kStatWeapons) return std::nullopt;
  const auto w = static_cast<size_t>(weapon);
  return percent(stats.hits[w], stats.shots[w]);
}

std::optional<double> overall_accuracy(const WeaponStats& stats) {
  int64_t hits = 0, shots = 0;
  for (int weapon = 0; weapon < kStatWeapons; ++weapon) {
    // Leaving the gauntlet out keeps its shotless hits from raising the overall share.
    if (weapon == kStatGauntlet) continue;
    hits += stats.hits[static_cast<size_t>(weapon)];
    shots += stats.shots[static_cast<size_t>(weapon)];
  }
  return percent(hits, shots);
}

bool weapon_used(const WeaponStats& stats, int weapon) {
  if (weapon < 0 || weapon >= kStatWeapons) return false;
  const auto w = static_cast<size_t>(weapon);
  // Hits count as use too, so the gauntlet, which only has hits, counts as used.
  return stats.shots[w] > 0 || stats.hits[w] > 0;
}

std::optional<WeaponStats> game_weapon_stats(const Game& game) {
  std::optional<WeaponStats> sum;
  for (const auto& p : game.players) {
    if (!p->weapon_stats) continue;
    // The sum is made only at the first entry with figures, so a game without any gives none
    // rather than zeros.
    if (!sum) sum.emplace();
    weapon_stats_add(*sum, *p->weapon_stats);
  }
  return sum;
}
