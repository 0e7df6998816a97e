#include <cstdio>
#include <string>

#include "runtime/console.h"
#include "log/event_handlers.h"
#include "log/handler_support.h"
#include "log/info_string.h"
#include "runtime/settings.h"

namespace {

// The name of a player as the pages know it: the userinfo name with its control bytes
// (which could upset a console) as '_', and with replace_spaces also ' ', '<', '>' and
// '*'. Every other byte stays, so that two players are one only when their names are the
// same bytes: page names are encoded and texts escaped where they are written.
std::string clean_name(std::string_view raw, bool replace_spaces) {
  std::string name(raw);
  for (char& ch : name) {
    auto b = static_cast<unsigned char>(ch);
    bool replace = b < 32;
    if (replace_spaces && (ch == ' ' || ch == '<' || ch == '>' || ch == '*')) replace = true;
    if (replace) ch = '_';
  }
  return name;
}

}  // namespace

void handle_userinfo(const LogLine& line, Game& game) {
  std::string_view text = line_text(line);
  size_t pos = 0;
  int32_t c = read_client(text, pos);
  const int P = find_player_or_warn(game, c, "  UINFO: Unknown client %i\n", c);
  if (P == -1) return;
  GamePlayer& player = *game.players[P];

  if (text.find(" n\\") != std::string_view::npos) {
    std::string_view raw = info_view(text, "n\\").value_or("");
    player.name = clean_name(raw, settings().replace_spaces);
    player.raw_name = std::string(raw);
  } else {
    warn_log_line(LogWarning::kUserinfoWithoutName, "STRANGE : %.*s\n",
                  static_cast<int>(text.size()), text.data());
  }

  int32_t team = info_number(text, "\\t\\");
  player.handicap = info_number(text, "\\hc\\");
  int32_t skill = info_number(text, "\\skill\\");
  if (skill >= 0 && skill <= 9) {
    if (player.name) *player.name += "_[" + std::to_string(skill) + "]";
    player.skill = skill;
  } else {
    player.skill = -1;
  }
  if (team == 1) player.was_red = 1;
  if (team == 2) player.was_blue = 1;
  player.team = team;
}
