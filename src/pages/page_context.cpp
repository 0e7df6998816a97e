/*
 * Resolves a page's parameter string into its game, its player in that game, and its player among
 * the totals. The context overload uses the precomputed target when there is one.
 */
#include "pages/page_context.h"

#include <algorithm>

PageTarget page_target(const char* params, const GameList& games, const AllGames& totals) {
  PageTarget t;
  const PageIds ids = page_ids(params);
  t.gameid = ids.gameid;
  t.playerid = ids.playerid;
  // The games are in the order of their numbers, which need not start at 0 nor follow
  // each other.
  const auto found = std::lower_bound(
      games.begin(), games.end(), t.gameid,
      [](const std::unique_ptr<Game>& game, int number) { return game->index < number; });
  // lower_bound needs the games in ascending order of index. With games 7, 8 and 10, GAMEID=0009
  // lands on 10, and the exact match fails, so there is no game.
  if (t.gameid >= 0 && found != games.end() && (*found)->index == t.gameid) t.game = found->get();
  if (t.game && t.playerid >= 0 && static_cast<size_t>(t.playerid) < t.game->players.size())
    t.player = t.game->players[static_cast<size_t>(t.playerid)].get();
  // The totals' player is resolved even when there is no game.
  if (t.playerid >= 0 && static_cast<size_t>(t.playerid) < totals.players.size())
    t.all_player = totals.players[static_cast<size_t>(t.playerid)].get();
  return t;
}

PageTarget page_target(const PageContext& context) {
  if (context.target) return *context.target;
  return page_target(context.params, *context.games, *context.totals);
}
