/*
 * Turns a Game into text so that two games can be compared as strings. The first line holds the
 * game's fields and each following line one player's, with every figure written as name=value and
 * a space. The helpers in dump_detail each write one kind of value: integers, optional strings,
 * fixed arrays or zel_iarray series. All of them append to one string in a fixed order, so the
 * first differing line shows where two games part.
 */
#pragma once
// Test helper: every figure a game counted, as text, so that games read in different ways
// can be compared whole (a difference shows as the first line that differs).

#include <cstdint>
#include <optional>
#include <string>

#include "log/game.h"

namespace testing_support {

namespace dump_detail {

// Widens to int64_t before std::to_string, so int8_t fields such as game_type print as numbers
// rather than as characters.
inline void field(std::string& out, const char* name, int64_t value) {
  out += name;
  out += '=';
  out += std::to_string(value);
  out += ' ';
}

// Quotes a present value, so an empty string (="") and none (=none) stay distinct.
inline void text(std::string& out, const char* name, const std::optional<std::string>& value) {
  out += name;
  out += value ? "=\"" + *value + "\" " : "=none ";
}

// Works for any iterable of numbers. Each value is followed by a comma, so {1,2} gives name=1,2,
// and an empty array gives name= with nothing before the space.
template <typename Array>
void numbers(std::string& out, const char* name, const Array& values) {
  out += name;
  out += '=';
  for (auto value : values)
    out += std::to_string(value) + ',';
  out += ' ';
}

// A null pointer prints null, unlike an empty series (name= ), so a missing array and an empty one
// do not compare equal.
inline void series(std::string& out, const char* name, const zel_iarray_ptr& values) {
  out += name;
  out += '=';
  if (!values) {
    out += "null ";
    return;
  }
  for (int32_t i = 0; i < zel_iarray_length(values.get()); ++i)
    out += std::to_string(zel_iarray_get(values.get(), i)) + ',';
  out += ' ';
}

}  // namespace dump_detail

// Every field of the game and of its players, one line for the game and one per player.
inline std::string game_dump(const Game& g) {
  using namespace dump_detail;
  std::string out;
  text(out, "map", g.map_name);
  text(out, "host", g.host_name);
  field(out, "type", g.game_type);
  field(out, "complete", g.complete);
  field(out, "has_server_score", g.has_server_score);
  // The date is an optional number, not a string, so it is written here instead of with text.
  out += g.date ? "date=" + std::to_string(*g.date) + " " : "date=none ";
  field(out, "last_left", g.last_left);
  field(out, "last_left_client", g.last_left_client);
  field(out, "index", g.index);
  field(out, "duration", g.duration);
  field(out, "start", g.start_time);
  field(out, "timelimit", g.time_limit);
  field(out, "fraglimit", g.frag_limit);
  field(out, "capturelimit", g.capture_limit);
  field(out, "kills", g.kills);
  field(out, "suicides", g.suicides);
  field(out, "frags", g.frags);
  field(out, "pickups", g.item_pickups);
  field(out, "deaths", g.deaths);
  field(out, "players", g.player_count);
  field(out, "chat", g.chat_lines);
  field(out, "teamkills", g.team_kills);
  numbers(out, "flag_state", g.flag_state);
  numbers(out, "captures", g.captures);
  numbers(out, "carrier_kills", g.carrier_kills);
  numbers(out, "carrier_deaths", g.carrier_deaths);
  numbers(out, "flag_pickups", g.flag_pickups);
  numbers(out, "flag_returns", g.flag_returns);
  numbers(out, "flag_takes", g.flag_takes);
  numbers(out, "server_score", g.server_score);
  numbers(out, "team_kills_by_team", g.team_kills_by_team);
  numbers(out, "kills_by_team", g.kills_by_team);
  numbers(out, "suicides_by_team", g.suicides_by_team);
  numbers(out, "team_score", g.team_score);
  numbers(out, "items", g.items);
  numbers(out, "kills_by_cause", g.kills_by_cause);
  numbers(out, "suicides_by_cause", g.suicides_by_cause);
  numbers(out, "team_kills_by_cause", g.team_kills_by_cause);
  // The four series repeat under the same names for each team; only their order, team 0 first,
  // tells them apart.
  for (int t = 0; t < kTeams; ++t) {
    series(out, "capture_values", g.capture_values[t]);
    series(out, "capture_times", g.capture_times[t]);
    series(out, "score_values", g.score_values[t]);
    series(out, "score_times", g.score_times[t]);
  }
  out += '\n';
  // Player lines are indented by two spaces and follow the order of g.players.
  for (const auto& p : g.players) {
    out += "  ";
    text(out, "name", p->name);
    text(out, "raw_name", p->raw_name);
    field(out, "was_red", p->was_red);
    field(out, "was_blue", p->was_blue);
    field(out, "client", p->client);
    field(out, "join", p->join_time);
    field(out, "play", p->play_time);
    field(out, "handicap", p->handicap);
    field(out, "team", p->team);
    field(out, "skill", p->skill);
    field(out, "ping", p->ping);
    field(out, "score", p->score);
    field(out, "kills", p->kills);
    field(out, "suicides", p->suicides);
    field(out, "frags", p->frags);
    field(out, "pickups", p->item_pickups);
    field(out, "chat", p->chat_lines);
    field(out, "deaths", p->deaths);
    field(out, "teamkills", p->team_kills);
    numbers(out, "kills_of", p->kills_of);
    numbers(out, "items", p->items);
    numbers(out, "kills_by_cause", p->kills_by_cause);
    numbers(out, "suicides_by_cause", p->suicides_by_cause);
    numbers(out, "team_kills_by_cause", p->team_kills_by_cause);
    series(out, "event_causes", p->event_causes);
    series(out, "event_victims", p->event_victims);
    series(out, "event_frags", p->event_frags);
    series(out, "event_times", p->event_times);
    // weapon_stats may be null; the line then says weapon_stats=none instead of the six weapon
    // figures.
    if (const WeaponStats* w = p->weapon_stats.get()) {
      numbers(out, "shots", w->shots);
      numbers(out, "hits", w->hits);
      field(out, "given", w->damage_given);
      field(out, "received", w->damage_received);
      field(out, "armor", w->armor_taken);
      field(out, "health", w->health_taken);
    } else {
      out += "weapon_stats=none ";
    }
    // std::to_string writes six decimals, so values that differ only past the sixth decimal dump
    // the same.
    out += "effectiveness=" + std::to_string(p->effectiveness) + " ";
    // This is the last field, so no space is written before the newline.
    out += "avg_lifetime=" + std::to_string(p->avg_lifetime);
    out += '\n';
  }
  return out;
}

}  // namespace testing_support
