#include <cstdio>

#include "log/event_handlers.h"
#include "log/handler_support.h"
#include "runtime/console.h"

void handle_team_score(const LogLine& line, Game& game) {
  // "%i blue:%i": what is not read stays as it was.
  std::string_view text = line_text(line);
  size_t pos = 0;
  if (!scan_int(text, pos, game.server_score[1])) return;
  game.has_server_score = 1;
  if (scan_literal(text, pos, "blue:")) scan_int(text, pos, game.server_score[2]);
}

namespace {

// The number after word in text, or false when the word or the number is missing.
bool number_after(std::string_view text, std::string_view word, int32_t& out) {
  size_t at = text.find(word);
  if (at == std::string_view::npos) return false;
  size_t pos = at + word.size();
  return scan_int(text, pos, out);
}

}  // namespace

void handle_score(const LogLine& line, Game& game) {
  std::string_view text = line_text(line);
  int32_t ping = 0, c = 0, score = 0;
  size_t pos = 0;
  if (!number_after(text, "ping:", ping) || !number_after(text, "client:", c) ||
      !scan_int(text, pos, score)) {
    return;
  }
  const int P = find_player_or_warn(game, c, "  SCORE: Unknown client %i\n", c);
  if (P == -1) return;
  GamePlayer& player = *game.players[P];
  player.ping = ping;
  player.score = score;
  if (score != player.frags && game.game_type != 4) {
    warn_log_line(LogWarning::kScoreMismatch, "\n%s : _score-mismatch_(q3:%i - %i)_ <- ",
                  player.name ? player.name->c_str() : "(no name)", score, player.frags);
  }
}
