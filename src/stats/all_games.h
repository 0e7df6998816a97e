#pragma once
// Totals over all retained games, and one record per distinct player name with that
// player's sums. Players are merged by their display name alone (case-sensitive), in the
// order in which the names first appear.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/game.h"

struct AllGamesPlayer {
  std::string name;  // the key: a copy of the game entries' display name
  int32_t play_time = 0;
  int32_t skill = 0;  // skill of the most recently added entry (-1 for a human)
  int32_t frags = 0;
  int32_t kills = 0;
  int32_t suicides = 0;
  int32_t team_kills = 0;
  int32_t deaths = 0;
  int32_t chat_lines = 0;
  int32_t item_pickups = 0;
  int32_t games = 0;  // game entries added under this name
  ItemCounts items{};
  CauseCounts kills_by_cause{};
  CauseCounts suicides_by_cause{};
  CauseCounts team_kills_by_cause{};
  double effectiveness = 0.0;
  double avg_lifetime = 0.0;
  // The sums of the Weapon_Stats figures of the entries that have them, or none when no
  // entry of the player has any.
  std::unique_ptr<WeaponStats> weapon_stats;
};

struct AllGames {
  int32_t player_count = 0;
  int32_t duration = 0;
  int32_t games = 0;
  int32_t kills = 0;
  int32_t suicides = 0;
  int32_t item_pickups = 0;
  int32_t frags = 0;
  int32_t deaths = 0;
  ItemCounts items{};
  CauseCounts kills_by_cause{};
  CauseCounts suicides_by_cause{};
  CauseCounts team_kills_by_cause{};
  // In order of first appearance; the list grows with the names (no fixed limit).
  std::vector<std::unique_ptr<AllGamesPlayer>> players;
  // Index in players of each name, so that merging stays fast with many names.
  std::unordered_map<std::string, int32_t> index_of_name;
  // The sums of the Weapon_Stats figures of every entry that has them (also of entries
  // without a name), or none when no entry has any.
  std::unique_ptr<WeaponStats> weapon_stats;
};

// A new, all-zero record.
std::unique_ptr<AllGames> all_games_new();
std::unique_ptr<AllGamesPlayer> all_games_player_new();

// Adds the game's totals and its players' sums; true, or false (nothing changed) for a
// missing record or game. An entry without a name (a client that never sent its userinfo)
// counts in the totals but has no player record to add to.
[[nodiscard]] bool all_games_add_game(AllGames* totals, const Game* game);
