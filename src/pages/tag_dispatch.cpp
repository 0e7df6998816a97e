#include "pages/tag_dispatch.h"

#include <optional>
#include <string>
#include <vector>

#include "charts/palette.h"
#include "charts/timelines.h"
#include "log/map_names.h"
#include "pages/tag_names.h"
#include "pages/value_tags.h"
#include "runtime/console.h"
#include "site/tag_attributes.h"
#include "stats/awards.h"
#include "tables/accuracy_tables.h"
#include "tables/all_games_tables.h"
#include "tables/count_grids.h"
#include "tables/date_images.h"
#include "tables/duration_text.h"
#include "tables/game_date_text.h"
#include "tables/game_list_table.h"
#include "tables/game_tables.h"
#include "tables/html_out.h"
#include "tables/html_text.h"
#include "tables/kill_tables.h"
#include "tables/own_player_tables.h"
#include "tables/player_ranking.h"

namespace {

// One tag being expanded: the tag text, the page and the attributes it may read. The
// colours are read once per tag and live as long as the expansion.
struct Expansion {
  std::string_view tag;
  const PageContext& context;
  const PageTarget& page;
  std::FILE* out;
  const TableColors& colors;

  int number(const char* word) const { return tag_number(tag, word); }
  bool has(const char* word) const { return tag_has(tag, word); }
};

// What a tag reads besides its page's parameters and what the run's pages share: what
// its table reads (its game, or the games shown), or what the row names.
enum class Reads { of_table, nothing, time, game_and_queued_totals };

// A tag of one of the tables below: its name and what it writes. expand returns false
// when the tag could not be written on this page (it then counts as unknown).
struct TagRow {
  std::string_view name;
  bool (*expand)(const Expansion& e);
  Reads reads = Reads::of_table;
};

// The arguments of a chart: 400 x 150 unless WIDTH or HEIGHT lie within 0..1024, the
// offsets 0 unless smaller than the size.
ChartArgs chart_args(const Expansion& e) {
  ChartArgs args;
  const int width = e.number("WIDTH");
  const int height = e.number("HEIGHT");
  const int offset_x = e.number("OFFSETX");
  const int offset_y = e.number("OFFSETY");
  args.width = width >= 0 && width <= 1024 ? width : 400;
  args.height = height >= 0 && height <= 1024 ? height : 150;
  args.offset_x = offset_x >= 0 && offset_x < args.width ? offset_x : 0;
  args.offset_y = offset_y >= 0 && offset_y < args.height ? offset_y : 0;
  return args;
}

// The award name: the rendered name of the winner; nothing when the list is empty.
template <typename Player, typename Field>
bool award_name(const Expansion& e, const std::vector<std::unique_ptr<Player>>& players,
                Field field) {
  const int winner = award_winner(players, field);
  if (winner >= 0) {
    const auto& name = players[static_cast<size_t>(winner)]->name;
    if constexpr (std::is_same_v<Player, GamePlayer>) {
      write_rendered_name(e.out, name ? name->c_str() : nullptr, e.context.fun_colors);
    } else {
      write_rendered_name(e.out, name.c_str(), e.context.fun_colors);
    }
  }
  return true;
}

int columns(const Expansion& e) {
  return e.number("COLS");
}

const Game& game(const Expansion& e) {
  return *e.page.game;
}

const GamePlayer& player(const Expansion& e) {
  return *e.page.player;
}

// The chart colours of the game's ranking places for the ranking's names: the player at
// place k has the frag chart's line in palette entry k + 1. None with NOCOLORS.
std::vector<std::string> place_colors(const Expansion& e) {
  std::vector<std::string> colors;
  if (e.has("NOCOLORS")) return colors;
  const int places = static_cast<int>(game(e).players.size());
  for (int place = 0; place < places; ++place)
    colors.emplace_back(palette_hex(*e.context.palette, place + 1));
  return colors;
}

// A page name for an attribute value. A tag runs to the first '>', so in
// <a href="<KRV_SP_GAMEHREF>"> the tag text is '<a href="<KRV_SP_GAMEHREF>': what stands
// before "<KRV_" is the template's own markup and is written first, then the name.
void write_href(const Expansion& e, const std::string& page_name) {
  const size_t start = e.tag.find("<KRV_");
  if (start != std::string_view::npos) std::fwrite(e.tag.data(), 1, start, e.out);
  std::fputs(page_name.c_str(), e.out);
}

// The options of the game lists (KRV_GAMELIST, KRV_AP_GAMES).
GameListOptions list_options(const Expansion& e) {
  GameListOptions options;
  options.show_type = !e.has("NOGAMETYP");
  options.newest_first = e.has("NEWESTFIRST");
  // A Date column only where a game has a date: a log without dates gives the list it gave
  // before there were any.
  options.show_date = e.has("DATE") && any_game_dated(*e.context.games);
  return options;
}

// Game tags: the page has a game.
const TagRow kGameTags[] = {
    {"KRV_SG_STATS",
     [](const Expansion& e) {
       if (e.has("ALL")) {
         write_game_totals(e.out, game(e), e.colors);
       } else {
         write_game_info(e.out, game(e));
       }
       return true;
     }},
    {"KRV_CTFTIMELINE",
     [](const Expansion& e) {
       write_ctf_timeline(e.out, game(e), chart_args(e), e.context.output_dir, *e.context.palette,
                          e.context.charts);
       return true;
     }},
    {"KRV_SG_CTFSTATS",
     [](const Expansion& e) {
       write_ctf_table(e.out, game(e), e.colors);
       return true;
     }},
    {"KRV_TEAMTIMELINE",
     [](const Expansion& e) {
       write_team_timeline(e.out, game(e), chart_args(e), e.context.output_dir, *e.context.palette,
                           e.context.charts);
       return true;
     }},
    {"KRV_SG_TEAMSTATS",
     [](const Expansion& e) {
       write_team_table(e.out, game(e), e.colors);
       return true;
     }},
    {"KRV_TIMELINE",
     [](const Expansion& e) {
       write_frag_timeline(e.out, game(e), chart_args(e), e.context.output_dir, *e.context.palette,
                           e.context.charts);
       return true;
     }},
    {"KRV_SG_RANKS",
     [](const Expansion& e) {
       write_player_ranking(e.out, game(e), *e.context.queue, e.colors, place_colors(e),
                            e.context.fun_colors);
       return true;
     }},
    {"KRV_SG_KILLTABLE",
     [](const Expansion& e) {
       write_kill_table(e.out, game(e), e.colors, e.context.fun_colors);
       return true;
     }},
    {"KRV_SG_WEAPONS",
     [](const Expansion& e) {
       write_cause_table(e.out, game(e).kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SG_SUICIDEWEAPONS",
     [](const Expansion& e) {
       write_cause_table(e.out, game(e).suicides_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SG_TEAMKILLWEAPONS",
     [](const Expansion& e) {
       write_cause_table(e.out, game(e).team_kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SG_ITEMS",
     [](const Expansion& e) {
       write_item_table(e.out, game(e).items, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SG_MAPNAME",
     [](const Expansion& e) {
       write_html_escaped(e.out, game(e).map_name ? game(e).map_name->c_str() : nullptr);
       return true;
     }},
    {"KRV_SG_MAPFULLNAME",
     [](const Expansion& e) {
       // The long name and the short one in brackets; the short name alone when maps.txt
       // knows no long name (map_long_name then gives the short name itself back).
       const char* map = game(e).map_name ? game(e).map_name->c_str() : nullptr;
       const char* long_name = map_long_name(map);
       write_html_escaped(e.out, long_name);
       if (long_name != map) {
         std::fputs(" (", e.out);
         write_html_escaped(e.out, map);
         std::fputs(")", e.out);
       }
       return true;
     }},
    {"KRV_SG_MAPLONGNAME",
     [](const Expansion& e) {
       write_html_escaped(e.out,
                          map_long_name(game(e).map_name ? game(e).map_name->c_str() : nullptr));
       return true;
     }},
    {"KRV_SG_SERVERNAME",
     [](const Expansion& e) {
       write_html_escaped(e.out, game(e).host_name ? game(e).host_name->c_str() : nullptr);
       return true;
     }},
    {"KRV_SG_DURATION",
     [](const Expansion& e) {
       std::fputs(duration_text(game(e).duration).c_str(), e.out);
       return true;
     }},
    {"KRV_SG_DATE",
     [](const Expansion& e) {
       // The start, or with END the end (start and duration); nothing without a date.
       if (const std::optional<int64_t> date = game(e).date) {
         const int64_t shown = e.has("END") ? *date + game(e).duration : *date;
         std::fputs(game_date_text(shown).c_str(), e.out);
       }
       return true;
     }},
    {"KRV_SG_ACCURACY",
     [](const Expansion& e) {
       write_game_accuracy(e.out, game(e), e.colors, e.has("SHOWALL"), e.context.fun_colors);
       return true;
     }},
    {"KRV_SG_GAMENUMBER",
     [](const Expansion& e) {
       write_int(e.out, e.page.gameid);
       return true;
     }},
    {"KRV_SG_FRAGMASTERNAME",
     [](const Expansion& e) { return award_name(e, game(e).players, &GamePlayer::frags); }},
    {"KRV_SG_EASYPREYNAME",
     [](const Expansion& e) { return award_name(e, game(e).players, &GamePlayer::deaths); }},
    {"KRV_SG_FOOLNAME",
     [](const Expansion& e) { return award_name(e, game(e).players, &GamePlayer::suicides); }},
    {"KRV_SG_EFFECTIVENESSNAME",
     [](const Expansion& e) { return award_name(e, game(e).players, &GamePlayer::effectiveness); }},
    {"KRV_SG_ROBUSTNESSNAME",
     [](const Expansion& e) { return award_name(e, game(e).players, &GamePlayer::avg_lifetime); }},
};

// Player tags: the page has a game and one of its players.
const TagRow kPlayerTags[] = {
    {"KRV_SP_PLAYERNAME",
     [](const Expansion& e) {
       write_player_name(e.out, game(e), e.page.playerid, e.context.fun_colors);
       return true;
     }},
    {"KRV_SP_WEAPON",
     [](const Expansion& e) {
       write_cause_table(e.out, player(e).kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SP_TEAMKILLWEAPON",
     [](const Expansion& e) {
       write_cause_table(e.out, player(e).team_kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SP_SUICIDEWEAPON",
     [](const Expansion& e) {
       write_cause_table(e.out, player(e).suicides_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SP_ITEMS",
     [](const Expansion& e) {
       write_item_table(e.out, player(e).items, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SP_PLAINNAME",
     [](const Expansion& e) {
       write_plain_name(e.out, player(e).name ? player(e).name->c_str() : nullptr);
       return true;
     }},
    {"KRV_SP_GAMEHREF",
     [](const Expansion& e) {
       queue_game_page(*e.context.queue, e.page.gameid);
       write_href(e, game_page_name(e.page.gameid));
       return true;
     }},
    {"KRV_SP_ALLGAMESHREF",
     [](const Expansion& e) {
       // The player's page over all games, queued here too: the all-players table may
       // leave the player out (HUMANONLY), and a link must reach a written page.
       // A player without a name (a client that never sent one) has no such page: the
       // name is empty, and a link leads to the page itself.
       const auto& index = e.context.totals->index_of_name;
       const auto found = player(e).name ? index.find(*player(e).name) : index.end();
       if (found == index.end()) {
         write_href(e, "");
         return true;
       }
       queue_all_games_player_page(*e.context.queue, *player(e).name, found->second);
       write_href(e, all_games_player_page_name(*player(e).name));
       return true;
     },
     Reads::game_and_queued_totals},
    {"KRV_SP_ACCURACY",
     [](const Expansion& e) {
       write_weapon_accuracy(e.out, player(e).weapon_stats.get(), e.colors, e.has("SHOWALL"));
       return true;
     }},
    {"KRV_SP_KILLTABLE",
     [](const Expansion& e) {
       write_player_kill_table(e.out, game(e), e.page.playerid, e.colors, e.has("SHOWALL"),
                               e.context.fun_colors);
       return true;
     }},
};

// All-games tags, first group: any page.
const TagRow kAllGamesTags[] = {
    {"KRV_GAMETABLE",
     [](const Expansion& e) {
       const int cols = columns(e);
       write_game_list(e.out, *e.context.games, *e.context.queue, cols < 0 ? 3 : cols,
                       !e.has("NOGAMETYP"));
       return true;
     }},
    {"KRV_GAMELIST",
     [](const Expansion& e) {
       write_game_list_table(e.out, *e.context.games, *e.context.queue, e.colors, list_options(e),
                             e.context.fun_colors);
       return true;
     }},
    {"KRV_CALCULATIONSTRING",
     [](const Expansion& e) {
       write_html_escaped(e.out, e.context.formula_text);
       return true;
     },
     Reads::nothing},
    {"KRV_AG_STATS",
     [](const Expansion& e) {
       write_all_games_totals(e.out, *e.context.games, e.colors);
       return true;
     }},
    {"KRV_AG_WEAPONS",
     [](const Expansion& e) {
       write_all_games_cause_table(e.out, *e.context.games, &Game::kills_by_cause, columns(e),
                                   e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AG_TEAMKILLWEAPONS",
     [](const Expansion& e) {
       write_all_games_cause_table(e.out, *e.context.games, &Game::team_kills_by_cause, columns(e),
                                   e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AG_SUICIDEWEAPONS",
     [](const Expansion& e) {
       write_all_games_cause_table(e.out, *e.context.games, &Game::suicides_by_cause, columns(e),
                                   e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AG_ITEMS",
     [](const Expansion& e) {
       write_all_games_item_table(e.out, *e.context.games, columns(e), e.has("SHOWALL"));
       return true;
     }},
};

// The sort key of the all-players table: the last of the sort words in this list wins.
int sort_key(const Expansion& e) {
  static const char* const kSortWords[] = {"SORTDEATHS",    "SORTKILLS", "SORTTIME",
                                           "SORTSUICIDES",  "SORTFPH",   "SORTNAME",
                                           "SORTEFFICENCY", "SORTTTL"};
  int key = kSortFrags;
  for (int i = 0; i < 8; ++i) {
    if (e.has(kSortWords[i])) key = i + 1;
  }
  return key;
}

// The player of an all-games player page; the AP tags write nothing (and count as unknown)
// on a page without one.
const AllGamesPlayer* all_player(const Expansion& e) {
  return e.page.all_player;
}

// The player of the page's own all-games page: the AP player when the page has no game
// (on a player-in-game page PLAYERID counts the game's players, not all players).
const AllGamesPlayer* own_player(const Expansion& e) {
  return e.page.game ? nullptr : e.page.all_player;
}

// The career figures of the page's own player over the games of the site (shown) or every
// game kept; null when the run has none for them.
const CareerFigures* career_of(const Expansion& e, bool shown) {
  const AllGamesPlayer* player = own_player(e);
  if (!player || !e.context.careers) return nullptr;
  const Careers& careers = shown ? e.context.careers->shown : e.context.careers->history;
  const auto found = careers.find(player->name);
  return found == careers.end() ? nullptr : &found->second;
}

// A career figure of the page's own player as text (0 for a player without a career
// row); the tag counts as unknown on a page without an own player.
bool write_career_figure(const Expansion& e, int64_t CareerFigures::*field) {
  if (!own_player(e) || !e.context.careers) return false;
  const CareerFigures* career = career_of(e, false);
  std::fprintf(e.out, "%lld", static_cast<long long>(career ? career->*field : 0));
  return true;
}

// Queues the page that FILE names, unless a queued page already has that template (the
// queue of the run tells, when the page's pages join it).
bool queue_html_page(const Expansion& e) {
  const std::optional<std::string> file = tag_string(e.tag, "FILE");
  if (!file) return true;
  queue_named_page(*e.context.queue, *file, e.tag);
  return true;
}

// All-games tags, second group: any page, when nothing of the first group matched.
const TagRow kSecondGroupTags[] = {
    {"KRV_AG_FRAGMASTERNAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::frags);
     }},
    {"KRV_AG_EASYPREYNAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::deaths);
     }},
    {"KRV_AG_FOOLNAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::suicides);
     }},
    {"KRV_AG_EFFECTIVENESSNAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::effectiveness);
     }},
    {"KRV_AG_LONGTIMENAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::play_time);
     }},
    {"KRV_AG_ROBUSTNESSNAME",
     [](const Expansion& e) {
       return award_name(e, e.context.totals->players, &AllGamesPlayer::avg_lifetime);
     }},
    {"KRV_AP_ALLSTATS",
     [](const Expansion& e) {
       write_all_players_table(e.out, *e.context.totals, e.colors, *e.context.queue, sort_key(e),
                               e.has("HUMANONLY"), e.context.fun_colors);
       return true;
     }},
    {"KRV_AP_PLAYERNAME",
     [](const Expansion& e) {
       if (!all_player(e)) return false;
       write_rendered_name(e.out, all_player(e)->name.c_str(), e.context.fun_colors);
       return true;
     }},
    {"KRV_AP_STATS",
     [](const Expansion& e) {
       if (!own_player(e)) return false;
       write_own_totals(e.out, *e.context.totals, e.page.playerid, e.colors, e.context.fun_colors);
       return true;
     }},
    {"KRV_AP_GAMES",
     [](const Expansion& e) {
       if (!own_player(e)) return false;
       write_own_games(e.out, *e.context.games, own_player(e)->name.c_str(), *e.context.queue,
                       e.colors, list_options(e),
                       e.context.players_games ? &e.context.players_games->get() : nullptr);
       return true;
     }},
    {"KRV_AP_ACCURACY",
     [](const Expansion& e) {
       if (!own_player(e)) return false;
       write_weapon_accuracy(e.out, own_player(e)->weapon_stats.get(), e.colors, e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AP_CAREERSTATS",
     [](const Expansion& e) {
       if (!own_player(e) || !e.context.careers) return false;
       write_own_career(e.out, career_of(e, true), career_of(e, false), e.colors);
       return true;
     }},
    {"KRV_AP_CAREERGAMES",
     [](const Expansion& e) { return write_career_figure(e, &CareerFigures::games); }},
    {"KRV_AP_CAREERFRAGS",
     [](const Expansion& e) { return write_career_figure(e, &CareerFigures::frags); }},
    {"KRV_AP_CAREERKILLS",
     [](const Expansion& e) { return write_career_figure(e, &CareerFigures::kills); }},
    {"KRV_AP_CAREERDEATHS",
     [](const Expansion& e) { return write_career_figure(e, &CareerFigures::deaths); }},
    {"KRV_AP_CAREERWINS",
     [](const Expansion& e) { return write_career_figure(e, &CareerFigures::wins); }},
    {"KRV_AP_CAREERTIME",
     [](const Expansion& e) {
       if (!own_player(e) || !e.context.careers) return false;
       const CareerFigures* career = career_of(e, false);
       std::fputs(career_time_text(career ? career->play_time : 0).c_str(), e.out);
       return true;
     }},
    {"KRV_AP_PLAINNAME",
     [](const Expansion& e) {
       if (!own_player(e)) return false;
       write_plain_name(e.out, own_player(e)->name.c_str());
       return true;
     }},
    {"KRV_AP_WEAPONS",
     [](const Expansion& e) {
       if (!all_player(e)) return false;
       write_cause_table(e.out, all_player(e)->kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AP_SUICIDEWEAPONS",
     [](const Expansion& e) {
       if (!all_player(e)) return false;
       write_cause_table(e.out, all_player(e)->suicides_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AP_TEAMKILLWEAPONS",
     [](const Expansion& e) {
       if (!all_player(e)) return false;
       write_cause_table(e.out, all_player(e)->team_kills_by_cause, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_AP_ITEMS",
     [](const Expansion& e) {
       if (!all_player(e)) return false;
       write_item_table(e.out, all_player(e)->items, columns(e), e.has("SHOWALL"));
       return true;
     }},
    {"KRV_DATE",
     [](const Expansion& e) {
       write_date(e.out, local_now());
       return true;
     },
     Reads::time},
    {"KRV_TIME",
     [](const Expansion& e) {
       write_time(e.out, local_now());
       return true;
     },
     Reads::time},
    {"KRV_IF", [](const Expansion&) { return true; }, Reads::nothing},
    {"KRV_ENDIF", [](const Expansion&) { return true; }, Reads::nothing},
    {"KRV_HTML", queue_html_page, Reads::nothing},
};

// Notes what the row read, when table_reads is what its table reads.
void note_row(const Expansion& e, const TagRow& row, const PageReads& table_reads) {
  switch (row.reads) {
    case Reads::of_table:
      note_reads(e.context, table_reads);
      break;
    case Reads::nothing:
      break;
    case Reads::time:
      note_reads(e.context, {.time = true});
      break;
    case Reads::game_and_queued_totals:
      note_reads(e.context, {.game = true, .queue_window = true});
      break;
  }
}

// Expands every row whose name the tag holds, in table order, noting what each read (what
// the table reads unless the row says otherwise); true when any of them was written.
template <size_t N>
bool expand_rows(const TagRow (&rows)[N], const TagNames& names, const Expansion& e,
                 const PageReads& table_reads) {
  bool handled = false;
  for (const TagRow& row : rows) {
    if (!names.holds(row.name)) continue;
    note_row(e, row, table_reads);
    // Where the clock's text goes, so that it can be written anew into the page's bytes.
    const long before = row.reads == Reads::time && e.context.reads ? std::ftell(e.out) : -1;
    if (row.expand(e)) handled = true;
    if (row.reads == Reads::time && e.context.reads) {
      const long after = std::ftell(e.out);
      PageReads::Clock clock{.time = row.name == "KRV_TIME"};
      clock.offset = before >= 0 && after >= before ? static_cast<uint64_t>(before) : UINT64_MAX;
      clock.length = before >= 0 && after >= before ? static_cast<uint64_t>(after - before) : 0;
      e.context.reads->clock.push_back(clock);
    }
  }
  return handled;
}

}  // namespace

void dispatch_tag(std::string_view tag, const PageContext& context) {
  const PageTarget page = page_target(context);
  const TableColors colors = table_colors(tag);
  const Expansion e{tag, context, page, context.out, colors};
  const TagNames names(tag);

  // Whether the page has its game (and player) depends on that game alone.
  const PageReads game_reads{.game = true};
  const PageReads window_reads{.window = true};
  if (page.gameid >= 0) note_reads(context, game_reads);
  bool handled = false;
  if (page.game) {
    handled = expand_rows(kGameTags, names, e, game_reads);
    if (page.player && expand_rows(kPlayerTags, names, e, game_reads)) handled = true;
    if (handled) return;
  }
  if (expand_rows(kAllGamesTags, names, e, window_reads)) return;
  handled = expand_rows(kSecondGroupTags, names, e, window_reads);
  if (e.has("_VW_") || e.has("_VI_") || e.has("_VG_") || e.has("_VA_")) {
    // The all-games scopes read the totals and the player of an all-games page; the
    // others the page's game and player.
    if (e.has("_AG") || e.has("_AP")) note_reads(context, window_reads);
    handled = write_value_tag(context.out, tag, page, context);
  }
  if (!handled) {
    const std::string text(tag);
    print_console("Unknown KRV-Tag -> %s\n", text.c_str());
  }
}

std::vector<std::string_view> dispatch_tag_names() {
  std::vector<std::string_view> names;
  for (const TagRow& row : kGameTags)
    names.emplace_back(row.name);
  for (const TagRow& row : kPlayerTags)
    names.emplace_back(row.name);
  for (const TagRow& row : kAllGamesTags)
    names.emplace_back(row.name);
  for (const TagRow& row : kSecondGroupTags)
    names.emplace_back(row.name);
  return names;
}
