#pragma once
// One game of the log and one client entry of a game: settings from the InitGame line,
// counters, capture-the-flag state and timelines. The log reader creates a game at its
// InitGame line and calls the start, exit and closing bookkeeping below; the event
// handlers update the counters.
//
// Team index: 0 no team (or both), 1 red, 2 blue. Cause index 0..22, item index 0..29.
// Times are seconds; game time is the log-clock time minus start_time.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log/vocabulary.h"
#include "tools/zel_iarray.h"

inline constexpr int kTeams = 3;
inline constexpr int kMaxPlayers = 87;  // player entries per game, the width of kills_of

inline constexpr int32_t kFlagAtBase = -2;
inline constexpr int32_t kFlagDropped = -1;
inline constexpr int32_t kClientGone = -2;  // `client` of an entry after its disconnect
inline constexpr int32_t kWorldClient = 1022;

using TeamCounts = std::array<int32_t, kTeams>;
using CauseCounts = std::array<int32_t, kCauses>;
using ItemCounts = std::array<int32_t, kItems>;
using TeamSeries = std::array<zel_iarray_ptr, kTeams>;

// The team index for the arrays by team: a team value outside 0..2 (a userinfo may carry
// any number, and -1 when it carries none) counts as no team.
inline int team_slot(int32_t team) {
  return team >= 0 && team < kTeams ? team : 0;
}

// What a Weapon_Stats line of the OSP mod tells of one player: shots and hits by weapon
// (kStatWeaponTable) and the damage dealt and taken. The fields are 64 bits wide so that
// sums over many games cannot overflow whatever numbers a log holds.
struct WeaponStats {
  std::array<int64_t, kStatWeapons> shots{};
  std::array<int64_t, kStatWeapons> hits{};
  int64_t damage_given = 0;
  int64_t damage_received = 0;
  int64_t armor_taken = 0;
  int64_t health_taken = 0;
};

// Adds the figures of from to into.
void weapon_stats_add(WeaponStats& into, const WeaponStats& from);

struct GamePlayer {
  std::optional<std::string> name;      // userinfo name (control bytes as '_', and with -r
                                        // blanks, '<', '>', '*'), with the bot suffix
  std::optional<std::string> raw_name;  // the userinfo name as the log has it
  uint8_t was_red = 0;
  uint8_t was_blue = 0;
  int32_t client = 0;  // kClientGone after the disconnect
  int32_t join_time = 0;
  int32_t play_time = 0;
  int32_t handicap = 0;
  int32_t team = 0;
  int32_t skill = 0;  // bot skill 0..9, -1 for a human
  int32_t ping = 0;
  int32_t score = 0;
  int32_t kills = 0;
  int32_t suicides = 0;
  int32_t frags = 0;
  int32_t item_pickups = 0;
  int32_t chat_lines = 0;
  int32_t deaths = 0;
  int32_t team_kills = 0;
  std::array<int32_t, kMaxPlayers> kills_of{};  // by victim index; own index: suicides
  ItemCounts items{};
  CauseCounts kills_by_cause{};
  CauseCounts suicides_by_cause{};
  CauseCounts team_kills_by_cause{};
  // One point per event of the player; the four grow together.
  zel_iarray_ptr event_causes;
  zel_iarray_ptr event_victims;
  zel_iarray_ptr event_frags;
  zel_iarray_ptr event_times;
  double effectiveness = 0.0;
  double avg_lifetime = 0.0;
  // The figures of the entry's last Weapon_Stats line, or none (a vanilla log has none).
  std::unique_ptr<WeaponStats> weapon_stats;
};

struct Game {
  std::optional<std::string> map_name;
  std::optional<std::string> host_name;
  int8_t game_type = 0;          // > 2 team game, 4 capture the flag, -1 unknown
  uint8_t complete = 0;          // 1 once an Exit line was seen
  uint8_t has_server_score = 0;  // 1 once the server's team score line ("red") was seen
  int32_t index = 0;
  int32_t duration = 0;
  int32_t start_time = 0;
  int32_t time_limit = 0;
  int32_t frag_limit = 0;
  int32_t capture_limit = 0;
  int32_t kills = 0;
  int32_t suicides = 0;
  int32_t frags = 0;
  int32_t item_pickups = 0;
  int32_t deaths = 0;
  int32_t player_count = 0;
  int32_t chat_lines = 0;
  int32_t team_kills = 0;
  TeamCounts flag_state{};  // kFlagAtBase, kFlagDropped or the carrier's index
  TeamCounts captures{};
  TeamCounts carrier_kills{};
  TeamCounts carrier_deaths{};
  TeamCounts flag_pickups{};
  TeamCounts flag_returns{};
  TeamCounts flag_takes{};
  TeamCounts server_score{};
  TeamCounts team_kills_by_team{};
  TeamCounts kills_by_team{};
  TeamCounts suicides_by_team{};
  TeamCounts team_score{};
  ItemCounts items{};
  CauseCounts kills_by_cause{};
  CauseCounts suicides_by_cause{};
  CauseCounts team_kills_by_cause{};
  TeamSeries capture_values;
  TeamSeries capture_times;
  TeamSeries score_values;
  TeamSeries score_times;
  std::vector<std::unique_ptr<GamePlayer>> players;  // one per ClientConnect, in order
  // The game's start on the server's wall clock, as seconds since 1970-01-01 00:00 of that
  // clock (no time zone: the time as the log writes it, or the local time of the run that
  // saw the game end, less its duration), or none when it cannot be known (an OSP log gives
  // it in its ServerTime line; the history store dates a game by the clock of its runs).
  // The end is date + duration.
  std::optional<int64_t> date;
  // The entry that disconnected last and the client number it had: the Weapon_Stats line
  // OSP writes right after a ClientDisconnect line is that entry's.
  int32_t last_left = -1;
  int32_t last_left_client = -1;
};

// The games of a run in the order of their numbers (`index`, which names their pages).
using GameList = std::vector<std::unique_ptr<Game>>;

inline constexpr int kTeamRed = 1;
inline constexpr int kTeamBlue = 2;

// What the pages ask of a game's type again and again.
inline bool is_team_game(const Game& game) {
  return game.game_type > 2;
}
inline bool is_ctf(const Game& game) {
  return game.game_type == 4;
}
inline bool is_tournament(const Game& game) {
  return game.game_type == 1;
}
inline bool is_team_deathmatch(const Game& game) {
  return game.game_type == 3;
}

// True when a player of game has Weapon_Stats figures.
bool game_has_weapon_stats(const Game& game);

// A player of a tournament who only waited for their turn: no frags, deaths or pickups.
// The pages of a tournament leave such players out.
inline bool is_waiting_player(const Game& game, const GamePlayer& p) {
  return is_tournament(game) && p.frags + p.deaths + p.item_pickups == 0;
}

// A new game: all zero or none, the twelve series empty with room for 4 points.
// Ends the program when memory runs out.
std::unique_ptr<Game> game_new();

// A new player entry: all zero or none, the four series empty with room for 1 point.
std::unique_ptr<GamePlayer> game_player_new();

// Index in players of the first entry whose client equals client, or -1.
int game_find_player(const Game& game, int32_t client);

// Appends an entry for client, connected at log-clock time; its index, or -1 (with a
// warning) when the game already holds kMaxPlayers entries.
int game_add_player(Game& game, int32_t client, int32_t time);

// Start bookkeeping at the InitGame line: start time, flags at base, first timeline points.
void game_begin(Game& game, int32_t time);
// Exit bookkeeping: duration, complete, play time of the players still in the game.
void game_exit(Game& game, int32_t time);
// Closing bookkeeping at the ShutdownGame line: closing points of every series.
void game_shutdown(Game& game, int32_t time);

// Game time of a log-clock time.
int32_t game_time(const Game& game, int32_t time);

// Appends one point to the four event series of a player.
void game_player_push_event(GamePlayer& p, int32_t cause, int32_t victim, int32_t frags,
                            int32_t time);

// Appends one point to a pair of series (values and times).
void series_push(zel_iarray* values, int32_t value, zel_iarray* times, int32_t time);
