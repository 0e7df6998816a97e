/*
 * Builds and updates the record of one game and its player entries. game_new and game_player_new
 * allocate the timeline arrays. game_begin, game_exit and game_shutdown write the start, exit and
 * closing figures, and the event handlers find entries and add points through the helpers here.
 * Each value series is paired with a times series, and the two are pushed together so that their
 * lengths stay equal.
 */
#include "log/game.h"

#include <cstdio>

#include "log/game_time.h"
#include "runtime/console.h"
#include "runtime/fatal_error.h"

namespace {

// A null result from zel_iarray_new ends the program, so callers never receive an empty series.
zel_iarray_ptr new_series(int32_t capacity) {
  zel_iarray_ptr series(zel_iarray_new(capacity));
  if (!series) fatal_error("Malloc failed\n");
  return series;
}

// Appends one point to the capture and the score timelines of teams 1 and 2.
void push_team_points(Game& game, int32_t red_captures, int32_t blue_captures, int32_t red_score,
                      int32_t blue_score, int32_t time) {
  // Slot 0 (no team) gets no points; red and blue each get a value paired with the same time.
  series_push(game.capture_values[1].get(), red_captures, game.capture_times[1].get(), time);
  series_push(game.capture_values[2].get(), blue_captures, game.capture_times[2].get(), time);
  series_push(game.score_values[1].get(), red_score, game.score_times[1].get(), time);
  series_push(game.score_values[2].get(), blue_score, game.score_times[2].get(), time);
}

}  // namespace

std::unique_ptr<Game> game_new() {
  auto game = std::make_unique<Game>();
  // All three team slots are filled, slot 0 included, so every series exists even though only
  // slots 1 and 2 ever receive points.
  for (int t = 0; t < kTeams; ++t) {
    game->capture_values[t] = new_series(4);
    game->capture_times[t] = new_series(4);
    game->score_values[t] = new_series(4);
    game->score_times[t] = new_series(4);
  }
  return game;
}

std::unique_ptr<GamePlayer> game_player_new() {
  auto p = std::make_unique<GamePlayer>();
  p->event_causes = new_series(1);
  p->event_victims = new_series(1);
  p->event_frags = new_series(1);
  p->event_times = new_series(1);
  return p;
}

int game_find_player(const Game& game, int32_t client) {
  // Nearly every event line looks up one or two clients among a game's dozen or more
  // entries: four entries a step spare most of the loop's own work.
  const std::unique_ptr<GamePlayer>* entries = game.players.data();
  const size_t n = game.players.size();
  size_t i = 0;
  // Checks four entries per pass, and the second loop covers the 0 to 3 left over. With 10
  // entries, the first loop checks 0 to 7 and the second checks 8 and 9.
  for (; i + 4 <= n; i += 4) {
    if (entries[i]->client == client) return static_cast<int>(i);
    if (entries[i + 1]->client == client) return static_cast<int>(i + 1);
    if (entries[i + 2]->client == client) return static_cast<int>(i + 2);
    if (entries[i + 3]->client == client) return static_cast<int>(i + 3);
  }
  for (; i < n; ++i) {
    if (entries[i]->client == client) return static_cast<int>(i);
  }
  return -1;
}

int game_add_player(Game& game, int32_t client, int32_t time) {
  // player_count follows players.size() after each push. This cap keeps every entry index within
  // the width of kills_of.
  if (game.player_count >= kMaxPlayers) {
    warn_log_line(LogWarning::kGameFull, "Client %i refused : %i players in game !\n", client,
                  kMaxPlayers);
    return -1;
  }
  std::unique_ptr<GamePlayer> p = game_player_new();
  p->client = client;
  p->join_time = time;
  // The entry's first event point has cause and victim -1 and zero frags, at its join time in game
  // time.
  game_player_push_event(*p, -1, -1, 0, game_time(game, time));
  game.players.push_back(std::move(p));
  game.player_count = static_cast<int32_t>(game.players.size());
  return game.player_count - 1;
}

void game_begin(Game& game, int32_t time) {
  game.start_time = time;
  game.flag_state[1] = kFlagAtBase;
  game.flag_state[2] = kFlagAtBase;
  // Every team series opens at value zero, game time 0.
  push_team_points(game, 0, 0, 0, 0, 0);
}

void game_exit(Game& game, int32_t time) {
  game.duration = game_time(game, time);
  game.complete = 1;
  for (auto& p : game.players) {
    // Only entries whose play_time is still 0 get one here: the time from joining to this Exit
    // line.
    if (p->play_time == 0) p->play_time = time_sub(time, p->join_time);
  }
}

void game_shutdown(Game& game, int32_t time) {
  // A game with no Exit line gets its duration here. With one, the value from game_exit stands.
  if (game.duration == 0) game.duration = game_time(game, time);
  for (auto& p : game.players) {
    if (p->play_time == 0) p->play_time = time_sub(time, p->join_time);
    if (!p->name) {
      warn_log_line(LogWarning::kPlayerWithoutName,
                    "<null>-name ---> client %i on map %s at %i:%i\n", p->client,
                    game.map_name ? game.map_name->c_str() : "(none)", game.start_time / 60,
                    game.start_time % 60);
    }
    // A closing point at the final frag count and the game's end, so every player timeline reaches
    // the duration.
    game_player_push_event(*p, -1, -1, p->frags, game.duration);
  }
  push_team_points(game, game.captures[1], game.captures[2], game.team_score[1], game.team_score[2],
                   game.duration);
}

// Game start at log time 120 and a line at 300 give game time 180.
int32_t game_time(const Game& game, int32_t time) {
  return time_sub(time, game.start_time);
}

void series_push(zel_iarray* values, int32_t value, zel_iarray* times, int32_t time) {
  zel_iarray_push(values, value);
  zel_iarray_push(times, time);
}

void game_player_push_event(GamePlayer& p, int32_t cause, int32_t victim, int32_t frags,
                            int32_t time) {
  zel_iarray_push(p.event_causes.get(), cause);
  zel_iarray_push(p.event_victims.get(), victim);
  zel_iarray_push(p.event_frags.get(), frags);
  zel_iarray_push(p.event_times.get(), time);
}

void weapon_stats_add(WeaponStats& into, const WeaponStats& from) {
  // The loop length comes from into's arrays; both have the fixed size kStatWeapons.
  for (size_t w = 0; w < into.shots.size(); ++w) {
    into.shots[w] += from.shots[w];
    into.hits[w] += from.hits[w];
  }
  into.damage_given += from.damage_given;
  into.damage_received += from.damage_received;
  into.armor_taken += from.armor_taken;
  into.health_taken += from.health_taken;
}

// True at the first entry holding figures; a game with no players gives false.
bool game_has_weapon_stats(const Game& game) {
  for (const auto& p : game.players) {
    if (p->weapon_stats) return true;
  }
  return false;
}
