#pragma once
// Test helper: a small run as the page code sees it: games read from log text, with their
// totals and derived figures, and a page context over them.

#include <cstdlib>
#include <memory>
#include <string>

#include "log/game.h"
#include "pages/page_context.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "testing/log_text.h"

namespace testing_support {

// Game 0: a capture-the-flag game with Amy (red), Bob (blue) and Cid (blue). Game 1: a
// deathmatch with Amy and Dan. Amy has the most frags over all games, Bob the most deaths.
inline const char* const kTwoGamesLog =
    " 0:00 InitGame: \\sv_hostname\\<<Best CTF>>\\g_gametype\\4\\mapname\\q3ctf1\n"
    " 0:01 ClientConnect: 0\n"
    " 0:01 ClientUserinfoChanged: 0 n\\Amy\\t\\1\n"
    " 0:02 ClientConnect: 1\n"
    " 0:02 ClientUserinfoChanged: 1 n\\Bob\\t\\2\n"
    " 0:03 ClientConnect: 2\n"
    " 0:03 ClientUserinfoChanged: 2 n\\Cid\\t\\2\\skill\\3\n"
    " 0:10 Kill: 0 1 6: Amy killed Bob by MOD_ROCKET\n"
    " 0:20 Kill: 0 1 7: Amy killed Bob by MOD_ROCKET_SPLASH\n"
    " 0:30 Kill: 2 2 7: Cid killed Cid by MOD_ROCKET_SPLASH\n"
    " 0:40 Item: 0 item_armor_body\n"
    " 0:41 Item: 0 item_quad\n"
    " 1:00 Exit: Timelimit hit.\n"
    " 1:00 red:1  blue:0\n"
    " 1:01 ShutdownGame:\n"
    " 2:00 InitGame: \\sv_hostname\\Plain\\g_gametype\\0\\mapname\\q3dm17\n"
    " 2:01 ClientConnect: 0\n"
    " 2:01 ClientUserinfoChanged: 0 n\\Amy\n"
    " 2:02 ClientConnect: 1\n"
    " 2:02 ClientUserinfoChanged: 1 n\\Dan\n"
    " 2:10 Kill: 0 1 10: Amy killed Dan by MOD_RAILGUN\n"
    " 2:20 Kill: 1 0 10: Dan killed Amy by MOD_RAILGUN\n"
    " 3:00 Exit: Fraglimit hit.\n"
    " 3:01 ShutdownGame:\n";

// Game 0: an OSP free-for-all of 19 March 2020, 20:54, lasting 5:13, with Amy (rocket
// launcher 40 shots 10 hits, gauntlet 3 hits, damage 500 given, 200 received, 50 armour, 25
// health) and Bob (railgun 10 shots 4 hits, 300 given); Cid left before the end without a
// Weapon_Stats line. Game 1: a vanilla deathmatch of Amy and Dan, without figures or date.
inline const char* const kOspGamesLog =
    "19.6 InitGame: \\g_gametype\\0\\mapname\\ASYLUM\\gamename\\osp\n"
    "19.6 ServerTime:\t20200319205438\t20:54:38 (19 Mar 2020)\n"
    "19.6 Game_Start:\n"
    "19.9 ClientConnect: 0\n"
    "19.9 ClientUserinfoChanged: 0 n\\Amy\\t\\0\n"
    "19.9 ClientConnect: 1\n"
    "19.9 ClientUserinfoChanged: 1 n\\Bob\\t\\0\n"
    "19.9 ClientConnect: 2\n"
    "19.9 ClientUserinfoChanged: 2 n\\Cid\\t\\0\n"
    "35.3 Kill: 0 1 7: Amy killed Bob by MOD_ROCKET_SPLASH 3\n"
    "40.0 ClientDisconnect: 2\n"
    "332.6 Game_End: Fraglimit\n"
    "332.6 Exit: Fraglimit hit.\n"
    "334.8 Weapon_Stats: 0 Gauntlet:0:3:0:0 R.Launcher:40:10:2:0 Given:500 Recvd:200 Armor:50 "
    "Health:25\n"
    "334.8 Weapon_Stats: 1 Railgun:10:4:1:0 Given:300 Recvd:500 Armor:0 Health:0\n"
    "339.0 ShutdownGame:\n"
    " 2:00 InitGame: \\sv_hostname\\Plain\\g_gametype\\0\\mapname\\q3dm17\n"
    " 2:01 ClientConnect: 0\n"
    " 2:01 ClientUserinfoChanged: 0 n\\Amy\n"
    " 2:02 ClientConnect: 1\n"
    " 2:02 ClientUserinfoChanged: 1 n\\Dan\n"
    " 2:10 Kill: 0 1 10: Amy killed Dan by MOD_RAILGUN\n"
    " 3:00 Exit: Fraglimit hit.\n"
    " 3:01 ShutdownGame:\n";

// Which games of the log a fixture keeps: every game (as a run with -a) or only those
// that reached their Exit line (as a run without it).
enum GamesKept { kEveryGame, kCompleteGamesOnly };

struct SiteFixture {
  GameList games;
  std::unique_ptr<AllGames> totals = all_games_new();
  std::unique_ptr<Palette> palette = palette_new();
  PageQueue queue;

  explicit SiteFixture(const std::string& log = kTwoGamesLog, GamesKept kept = kEveryGame) {
    games = read_games_from(log);
    if (kept == kCompleteGamesOnly)
      std::erase_if(games, [](const std::unique_ptr<Game>& game) { return game->complete != 1; });
    zel_cstack_ptr formula = formula_compile("F-((D/2)+(S))");
    for (size_t i = 0; i < games.size(); ++i) {
      games[i]->index = static_cast<int32_t>(i);
      if (!all_games_add_game(totals.get(), games[i].get())) std::abort();  // never null here
      for (auto& p : games[i]->players)
        derive_player_figures(*p, formula.get());
    }
    for (auto& p : totals->players)
      derive_player_figures(*p, formula.get());
  }

  // A context for a page with the given parameter string, writing to out.
  PageContext context(std::FILE* out, const char* params) {
    PageContext c;
    c.out = out;
    c.formula_text = "F-((D/2)+(S))";
    c.games = &games;
    c.totals = totals.get();
    c.awards = all_games_awards(*totals);
    c.params = params;
    c.queue = &queue;
    c.output_dir = "/nonexistent-output";
    c.palette = palette.get();
    return c;
  }
};

}  // namespace testing_support
