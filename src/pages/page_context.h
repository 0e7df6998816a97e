#pragma once
// What the tag code knows about the page being written: the page's game and player
// numbers, resolved against the lists they index (a number outside its list counts as
// absent), and everything a tag may read or write. Pages are rendered on several threads
// at once: everything but out, queue and charts (each render's own) is only read.

#include <cstdio>

#include "charts/chart_sink.h"
#include "charts/palette.h"
#include "log/game.h"
#include "site/page_queue.h"
#include "stats/all_games.h"
#include "stats/awards.h"
#include "stats/careers.h"

// The page numbers of a parameter string, each with the record it names (null when the
// number is absent or outside its list).
struct PageTarget {
  int gameid = -1;
  int playerid = -1;
  const Game* game = nullptr;                  // the game numbered gameid (its `index`)
  const GamePlayer* player = nullptr;          // entry playerid of that game's players
  const AllGamesPlayer* all_player = nullptr;  // entry playerid of the totals' players
};

struct PageContext {
  std::FILE* out = nullptr;
  const char* formula_text = "";
  const GameList* games = nullptr;
  const AllGames* totals = nullptr;
  AllGamesAwards awards;         // the winners among the totals' players
  const char* params = nullptr;  // the page's parameter string, or null
  PageQueue* queue = nullptr;
  const char* output_dir = "";
  const Palette* palette = nullptr;
  ChartSink* charts = nullptr;             // takes the drawn charts; null: each is written at once
  bool fun_colors = true;                  // player names with their colour codes as fonts (not -f)
  const PlayerCareers* careers = nullptr;  // the players' careers; null: none (their tags unknown)
  // The numbers and records of params, read once for the page; null: read by each tag.
  const PageTarget* target = nullptr;
};

PageTarget page_target(const char* params, const GameList& games, const AllGames& totals);

// The page's target: context.target, or read from its params.
PageTarget page_target(const PageContext& context);
