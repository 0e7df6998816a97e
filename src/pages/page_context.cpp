#include "pages/page_context.h"

PageTarget page_target(const char* params, const GameList& games, const AllGames& totals) {
  PageTarget t;
  const PageIds ids = page_ids(params);
  t.gameid = ids.gameid;
  t.playerid = ids.playerid;
  if (t.gameid >= 0 && static_cast<size_t>(t.gameid) < games.size())
    t.game = games[static_cast<size_t>(t.gameid)].get();
  if (t.game && t.playerid >= 0 && static_cast<size_t>(t.playerid) < t.game->players.size())
    t.player = t.game->players[static_cast<size_t>(t.playerid)].get();
  if (t.playerid >= 0 && static_cast<size_t>(t.playerid) < totals.players.size())
    t.all_player = totals.players[static_cast<size_t>(t.playerid)].get();
  return t;
}

PageTarget page_target(const PageContext& context) {
  if (context.target) return *context.target;
  return page_target(context.params, *context.games, *context.totals);
}
