#include <cstdio>

#include "runtime/console.h"
#include "log/event_handlers.h"
#include "log/handler_support.h"

namespace {

// A touch of a flag by player P: takes, pickups, returns and captures.
void touch_flag(const LogLine& line, Game& game, std::string_view text, int P) {
  const int f = text.find("redflag") != std::string_view::npos ? 1 : 2;
  const int o = 3 - f;
  const int32_t t = game.players[P]->team;
  if (t != f) {
    if (game.flag_state[f] == kFlagAtBase) {
      game.flag_takes[o] += 1;
    } else {
      game.flag_pickups[o] += 1;
    }
    game.flag_state[f] = P;
  } else if (game.flag_state[f] == kFlagDropped) {
    game.flag_state[f] = kFlagAtBase;
    game.flag_returns[f] += 1;
  } else if (game.flag_state[o] == P) {
    game.flag_state[o] = kFlagAtBase;
    game.captures[f] += 1;
    series_push(game.capture_values[f].get(), game.captures[f], game.capture_times[f].get(),
                game_time(game, line.time));
  }
}

}  // namespace

void handle_item(const LogLine& line, Game& game) {
  game.item_pickups += 1;
  std::string_view text = line_text(line);
  size_t pos = 0;
  const int P = find_player_or_warn(game, read_client(text, pos), "Unknown client\n");
  if (P == -1) return;
  // The item name is the word after the client number. A log line holds no white space
  // but blanks (every other white-space byte ends a line), so the word ends at a blank.
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  // Most lines end with the name: the rest of the text is tried as a key first (no key
  // holds a blank, so a match is a word that ends the text), and searched for a blank only
  // when it is none.
  size_t end = text.size();
  int item = item_row_by_key(text.substr(pos));
  if (item < 0) {
    end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    item = item_row_by_key(text.substr(pos, end - pos));
  }

  GamePlayer& player = *game.players[P];
  player.item_pickups += 1;
  // A text that is a client number and a key of the item table holds no flag name, which
  // spares most lines the search.
  const bool plain_item = item >= 0 && end == text.size();
  if (!plain_item && text.find("team_CTF") != std::string_view::npos) {
    touch_flag(line, game, text, P);
  } else if (item >= 0) {
    player.items[item] += 1;
    game.items[item] += 1;
  } else {
    warn_log_line(LogWarning::kUnknownItem, "Unknown item : %.*s\n", static_cast<int>(text.size()),
                  text.data());
  }
}
