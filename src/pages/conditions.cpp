#include "pages/conditions.h"

#include <cstdio>
#include <string_view>

#include "pages/page_context.h"
#include "runtime/console.h"

namespace {

// The word after the tag name, at most kConditionWordLimit characters; the tag is cut
// right after it.
std::string condition_word_of(std::string& tag) {
  const size_t name = tag.find("<KRV_");
  size_t pos = tag.find(' ', name == std::string::npos ? 0 : name);
  if (pos == std::string::npos) pos = tag.size();
  while (pos < tag.size() && tag[pos] == ' ')
    ++pos;
  size_t end = tag.find_first_of(" >", pos);
  if (end == std::string::npos) end = tag.size();
  tag.resize(end);
  return tag.substr(pos, std::min(end - pos, kConditionWordLimit));
}

struct Verdict {
  bool known = false;
  bool result = false;
  void test(std::string_view word, std::string_view name, bool holds) {
    if (word.find(name) == std::string_view::npos) return;
    known = true;
    if (holds) result = true;
  }
};

}  // namespace

bool evaluate_condition(std::string& tag, ConditionState& state, const PageContext& context) {
  const PageTarget page = page_target(context);
  const std::string word = condition_word_of(tag);

  if (tag.find("KRV_IF") == std::string::npos) {
    if (word != state.condition_word) return false;
    state.condition_word.clear();
    return true;
  }

  // The game tests read the page's game; the award and all-games player tests, whose words
  // hold "AP_" or "AG_", the games shown.
  if (page.gameid >= 0) note_reads(context, {.game = true});
  if (word.find("AP_") != std::string::npos || word.find("AG_") != std::string::npos)
    note_reads(context, {.window = true});
  Verdict v;
  if (const Game* g = page.game) {
    v.test(word, "SG_TEAMGAME", is_team_game(*g));
    v.test(word, "SG_SINGLEGAME", g->game_type == 0);
    v.test(word, "SG_SUICIDE", g->suicides != 0);
    v.test(word, "SG_CTF", is_ctf(*g));
    v.test(word, "SG_TEAMDEATHMATCH", is_team_deathmatch(*g));
    v.test(word, "SG_DATED", g->date.has_value());
    v.test(word, "SG_WEAPONSTATS", game_has_weapon_stats(*g));
  }
  if (const GamePlayer* p = page.player) {
    v.test(word, "SP_SUICIDE", p->suicides != 0);
    v.test(word, "SP_TEAMKILL", p->team_kills != 0);
    v.test(word, "SP_WEAPONSTATS", p->weapon_stats != nullptr);
  }
  // The player of an all-games page (on a player-in-game page PLAYERID counts the game's
  // players, not all players).
  if (page.all_player && !page.game)
    v.test(word, "AP_WEAPONSTATS", page.all_player->weapon_stats != nullptr);
  if (page.playerid >= 0) {
    // The player of the page holds an award when its position is the winner's position in
    // the players of all games (also on a game's player page).
    const AllGamesAwards& a = context.awards;
    const int id = page.playerid;
    for (const char* scope : {"AP_", "AG_"}) {
      const std::string s = scope;
      v.test(word, s + "FRAGMASTER", id == a.fragmaster);
      v.test(word, s + "EASYPREY", id == a.easyprey);
      v.test(word, s + "LONGTIME", id == a.longtime);
      v.test(word, s + "FOOL", id == a.fool);
      v.test(word, s + "EFFECTIVENESS", id == a.effectiveness);
      v.test(word, s + "ROBUSTNESS", id == a.robustness);
    }
  }

  if (!v.known) {
    print_console("Unknown tag : %s (game:%i, player:%i)\n", tag.c_str(), page.gameid,
                  page.playerid);
    return true;
  }
  if (v.result) {
    state.condition_word.clear();
    return true;
  }
  state.condition_word = word;
  return false;
}
