#pragma once
// What the tag code knows about the page being written: the page's game and player
// numbers, resolved against the lists they index (a number outside its list counts as
// absent), and everything a tag may read or write. Pages are rendered on several threads
// at once: everything but out, queue and charts (each render's own) is only read.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "charts/chart_sink.h"
#include "charts/palette.h"
#include "log/game.h"
#include "site/page_queue.h"
#include "stats/all_games.h"
#include "stats/awards.h"
#include "stats/careers.h"
#include "tables/own_player_tables.h"

// The page numbers of a parameter string, each with the record it names (null when the
// number is absent or outside its list).
struct PageTarget {
  int gameid = -1;
  int playerid = -1;
  const Game* game = nullptr;                  // the game numbered gameid (its `index`)
  const GamePlayer* player = nullptr;          // entry playerid of that game's players
  const AllGamesPlayer* all_player = nullptr;  // entry playerid of the totals' players
};

// What a page read beyond its template, its parameter string and what every page of the
// run shares (formula, palette, settings, map names), noted as its tags are expanded: what
// its bytes, console text, charts and queued pages can change with (pages/page_cache.h).
// A page reads the same things again as long as what it read is the same.
struct PageReads {
  // Where the page wrote the clock's text: the bytes of a KRV_DATE or KRV_TIME tag.
  struct Clock {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool time = false;  // KRV_TIME (else KRV_DATE)
  };

  bool game = false;           // the game its GAMEID numbers, or that game's players
  bool window = false;         // the games shown as a whole: lists, totals, awards, careers
  bool time = false;           // the clock of the run (KRV_DATE, KRV_TIME)
  bool queue_window = false;   // it queued pages of players over all games, numbered among
                               // the totals' players
  std::vector<Clock> clock{};  // in the order written (noted only for a page written into
                               // memory)

  void add(const PageReads& other) {
    game = game || other.game;
    window = window || other.window;
    time = time || other.time;
    queue_window = queue_window || other.queue_window;
  }
};

// The players' games of the games shown (tables/own_player_tables.h), found the first time a
// page asks, once for the run; any thread.
class LazyPlayersGames {
 public:
  explicit LazyPlayersGames(const GameList& games) : games_(games) {}
  const PlayersGames& get() {
    std::call_once(once_, [this] { made_.emplace(games_); });
    return *made_;
  }

 private:
  const GameList& games_;
  std::once_flag once_;
  std::optional<PlayersGames> made_;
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
  std::shared_ptr<LazyPlayersGames> players_games;  // of games; null: found by each page
  // The numbers and records of params, read once for the page; null: read by each tag.
  const PageTarget* target = nullptr;
  // Where the page notes what it reads; null: not noted.
  PageReads* reads = nullptr;
};

// Notes what the page of context read.
inline void note_reads(const PageContext& context, const PageReads& what) {
  if (context.reads) context.reads->add(what);
}

PageTarget page_target(const char* params, const GameList& games, const AllGames& totals);

// The page's target: context.target, or read from its params.
PageTarget page_target(const PageContext& context);
