#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "log/event_handlers.h"
#include "log/handler_support.h"
#include "runtime/console.h"

namespace {

// The next blank-delimited word of text from pos on, or an empty text at its end.
std::string_view next_word(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  const size_t start = pos;
  while (pos < text.size() && text[pos] != ' ')
    ++pos;
  return text.substr(start, pos - start);
}

// The numbers after the name of a field "Name:a:b:..." into values, as many as there are
// (0 for those that are missing); a negative number, which no server counts, is read as 0.
template <size_t N>
void field_numbers(std::string_view field, size_t after_name, int64_t (&values)[N]) {
  size_t pos = after_name;
  for (int64_t& value : values) {
    int32_t number = 0;
    if (pos >= field.size() || field[pos] != ':') {
      value = 0;
      continue;
    }
    ++pos;
    if (!scan_int(field, pos, number)) number = 0;
    value = number > 0 ? number : 0;
  }
}

// The entry a Weapon_Stats line of client c belongs to: the entry connected as c, or the one
// that has just left as c (OSP writes the line right after the ClientDisconnect line).
int stats_player(const Game& game, int32_t c) {
  const int P = game_find_player(game, c);
  if (P != -1) return P;
  if (game.last_left >= 0 && game.last_left_client == c) return game.last_left;
  return -1;
}

}  // namespace

void handle_weapon_stats(const LogLine& line, Game& game) {
  const std::string_view text = line_text(line);
  size_t pos = 0;
  const int32_t c = read_client(text, pos);
  const int P = stats_player(game, c);
  if (P == -1) {
    warn_log_line(LogWarning::kUnknownClient, "  WEAPON_STATS : Unknown client %i\n", c);
    return;
  }
  auto stats = std::make_unique<WeaponStats>();
  for (std::string_view field = next_word(text, pos); !field.empty();
       field = next_word(text, pos)) {
    const size_t colon = std::min(field.find(':'), field.size());
    const std::string_view name = field.substr(0, colon);
    if (const std::optional<int> weapon = stat_weapon_by_key(name)) {
      int64_t shots_hits[2];
      field_numbers(field, colon, shots_hits);
      stats->shots[static_cast<size_t>(*weapon)] = shots_hits[0];
      stats->hits[static_cast<size_t>(*weapon)] = shots_hits[1];
      continue;
    }
    int64_t value[1];
    field_numbers(field, colon, value);
    if (name == "Given") {
      stats->damage_given = value[0];
    } else if (name == "Recvd") {
      stats->damage_received = value[0];
    } else if (name == "Armor") {
      stats->armor_taken = value[0];
    } else if (name == "Health") {
      stats->health_taken = value[0];
    } else if (name != "None") {
      // A field of another mod or version: the fields known are read all the same.
      warn_log_line(LogWarning::kUnknownStatsField, "  WEAPON_STATS : unknown field %s\n",
                    std::string(field.substr(0, 60)).c_str());
    }
  }
  game.players[static_cast<size_t>(P)]->weapon_stats = std::move(stats);
}
