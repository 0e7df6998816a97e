/*
 * Folds games one at a time into AllGames: game-wide figures and every entry's counts go into the
 * totals, and each named entry is added to the record of its name, found through index_of_name or
 * made at the end of players on the name's first sight. Records are never removed or reordered, so
 * an index once given to a name stays valid.
 */
#include "stats/all_games.h"

#include "log/game_time.h"

namespace {

template <typename Counts>
void add_counts(Counts& into, const Counts& from) {
  for (size_t i = 0; i < into.size(); ++i)
    into[i] += from[i];
}

AllGamesPlayer& player_named(AllGames& totals, const std::string& name) {
  // try_emplace maps a new name to player_count, which equals players.size() before the push, so
  // it is the index the new record gets: with 3 records, a new name maps to 3 and becomes
  // players[3].
  auto [it, inserted] = totals.index_of_name.try_emplace(name, totals.player_count);
  if (inserted) {
    auto a = all_games_player_new();
    a->name = name;
    totals.players.push_back(std::move(a));
    // Kept equal to players.size() so that the next new name gets the right index.
    totals.player_count = static_cast<int32_t>(totals.players.size());
  }
  return *totals.players[static_cast<size_t>(it->second)];
}

// Adds the figures of from to those into points at, made when it has none yet.
void add_weapon_stats(std::unique_ptr<WeaponStats>& into, const WeaponStats& from) {
  // Made only when figures arrive, so null keeps meaning that no entry had any.
  if (!into) into = std::make_unique<WeaponStats>();
  weapon_stats_add(*into, from);
}

}  // namespace

std::unique_ptr<AllGames> all_games_new() {
  return std::make_unique<AllGames>();
}

std::unique_ptr<AllGamesPlayer> all_games_player_new() {
  return std::make_unique<AllGamesPlayer>();
}

bool all_games_add_game(AllGames* totals, const Game* game) {
  // Checked before anything changes, so false leaves totals as they were.
  if (!totals || !game) return false;
  AllGames& t = *totals;
  t.games += 1;
  t.kills += game->kills;
  t.deaths += game->deaths;
  t.item_pickups += game->item_pickups;
  t.suicides += game->suicides;
  t.duration = time_add(t.duration, game->duration);
  for (const auto& entry : game->players) {
    const GamePlayer& p = *entry;
    // Added before the name check, so nameless entries count in the totals.
    t.frags += p.frags;
    add_counts(t.kills_by_cause, p.kills_by_cause);
    add_counts(t.team_kills_by_cause, p.team_kills_by_cause);
    add_counts(t.suicides_by_cause, p.suicides_by_cause);
    add_counts(t.items, p.items);
    if (p.weapon_stats) add_weapon_stats(t.weapon_stats, *p.weapon_stats);
    if (!p.name) continue;
    AllGamesPlayer& a = player_named(t, *p.name);
    a.games += 1;
    // Taken over, not summed: the record keeps the last added entry's skill.
    a.skill = p.skill;
    a.kills += p.kills;
    a.suicides += p.suicides;
    a.team_kills += p.team_kills;
    a.frags += p.frags;
    a.deaths += p.deaths;
    a.item_pickups += p.item_pickups;
    a.chat_lines += p.chat_lines;
    a.play_time = time_add(a.play_time, p.play_time);
    add_counts(a.kills_by_cause, p.kills_by_cause);
    add_counts(a.team_kills_by_cause, p.team_kills_by_cause);
    add_counts(a.suicides_by_cause, p.suicides_by_cause);
    add_counts(a.items, p.items);
    if (p.weapon_stats) add_weapon_stats(a.weapon_stats, *p.weapon_stats);
  }
  return true;
}
