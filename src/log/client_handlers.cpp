#include <cstdio>

#include "log/event_handlers.h"
#include "log/game_time.h"
#include "log/handler_support.h"
#include "runtime/console.h"

void handle_connect(const LogLine& line, Game& game) {
  std::string_view text = line_text(line);
  size_t pos = 0;
  int32_t c = 0;
  // Negative numbers mark an unread client (-1) or a disconnected entry (kClientGone): an
  // entry with one would take the lines of clients that are no entries at all.
  if (!scan_int(text, pos, c) || c < 0) {
    warn_log_line(LogWarning::kConnectWithoutNumber, "ClientConnect without client number\n");
    return;
  }
  if (game_find_player(game, c) != -1) {
    warn_log_line(LogWarning::kConnectedTwice, "Client %i connected twice !\n", c);
    return;
  }
  // A game whose InitGame line stands at 0:00 starts with its first connection; its date
  // (the wall clock at its start) moves with it.
  if (game.player_count == 0 && game.start_time == 0) {
    game.start_time = line.time;
    if (game.date) *game.date += line.time;
  }
  game_add_player(game, c, line.time);
}

void handle_disconnect(const LogLine& line, Game& game) {
  size_t pos = 0;
  int32_t c = read_client(line_text(line), pos);
  const int P = find_player_or_warn(game, c, "client %i disconnected before connecting\n", c);
  if (P == -1) return;
  GamePlayer& player = *game.players[P];
  game.last_left = P;
  game.last_left_client = c;
  player.client = kClientGone;
  player.play_time = time_sub(line.time, player.join_time);
}

void handle_begin(const LogLine& line, Game& game) {
  size_t pos = 0;
  find_player_or_warn(game, read_client(line_text(line), pos), "Unknown client\n");
}
