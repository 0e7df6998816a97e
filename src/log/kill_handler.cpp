#include <cstdio>

#include "runtime/console.h"
#include "log/event_handlers.h"
#include "log/handler_support.h"

namespace {

// A point on team t's score timeline at the line's game time.
void push_score_point(Game& game, int t, int32_t time) {
  series_push(game.score_values[t].get(), game.team_score[t], game.score_times[t].get(),
              game_time(game, time));
}

// A kill of victim V by another player K.
void count_kill(Game& game, int K, int V, int c, int32_t time) {
  GamePlayer& killer = *game.players[K];
  GamePlayer& victim = *game.players[V];
  killer.kills += 1;
  killer.frags += 1;
  killer.kills_of[V] += 1;
  killer.kills_by_cause[c] += 1;
  victim.deaths += 1;
  game.kills_by_cause[c] += 1;
  game.deaths += 1;
  game.frags += 1;
  game.kills += 1;
  if (game.game_type > 2) {
    int t = team_slot(killer.team);
    if (victim.team == killer.team) {
      // A team kill takes back the kill and costs a frag; the kill in kills_of and the
      // victim's death stay counted.
      killer.team_kills += 1;
      killer.frags -= 2;
      killer.kills -= 1;
      killer.kills_by_cause[c] -= 1;
      killer.team_kills_by_cause[c] += 1;
      game.team_score[t] -= 1;
      game.frags -= 2;
      game.kills -= 1;
      game.team_kills += 1;
      game.kills_by_cause[c] -= 1;
      game.team_kills_by_cause[c] += 1;
      game.team_kills_by_team[t] += 1;
    } else {
      game.kills_by_team[t] += 1;
      game.team_score[t] += 1;
    }
    push_score_point(game, t, time);
  }
  game_player_push_event(killer, c, V, killer.frags, game_time(game, time));
}

// A death without a player killer: by the world or by the victim's own hand.
void count_suicide(Game& game, int V, int c, int32_t time) {
  GamePlayer& victim = *game.players[V];
  victim.kills_of[V] += 1;
  victim.suicides += 1;
  victim.deaths += 1;
  victim.frags -= 1;
  victim.suicides_by_cause[c] += 1;
  game.suicides_by_cause[c] += 1;
  game.suicides += 1;
  game.deaths += 1;
  game.frags -= 1;
  if (game.game_type > 2) {
    int t = team_slot(victim.team);
    game.suicides_by_team[t] += 1;
    game.team_score[t] -= 1;
    push_score_point(game, t, time);
  }
  game_player_push_event(victim, c, V, victim.frags, game_time(game, time));
}

}  // namespace

void handle_kill(const LogLine& line, Game& game) {
  std::string_view text = line_text(line);
  size_t pos = 0;
  int32_t k = -1, v = -1, c = -1;
  // Like "%i %i %i:", reading stops at the first field that is not a number.
  if (scan_int(text, pos, k) && scan_int(text, pos, v)) scan_int(text, pos, c);

  int K = k == kWorldClient ? kWorldClient : game_find_player(game, k);
  int V = game_find_player(game, v);
  if (K == -1 || V == -1) {
    warn_log_line(LogWarning::kUnknownClient, "  KILL : Unknown client %i kills %i\n", k, v);
    return;
  }
  const bool by_player = K < game.player_count;

  for (int f = 1; f <= 2; ++f) {
    if (game.flag_state[f] != V) continue;
    game.carrier_deaths[team_slot(game.players[V]->team)] += 1;
    game.flag_state[f] = c == kCauseLava || c == kCauseTriggerHurt ? kFlagAtBase : kFlagDropped;
    if (by_player) game.carrier_kills[f] += 1;
  }

  if (c < 0 || c >= kCauses) {
    warn_log_line(LogWarning::kUnknownWeapon, "unknown weap : %i\n", c);
    c = 0;
  }
  if (by_player && K != V) {
    count_kill(game, K, V, c, line.time);
  } else {
    count_suicide(game, V, c, line.time);
  }
}
