#include "tables/all_games_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/console.h"
#include "stats/derived_figures.h"
#include "tables/html_text.h"

namespace {

// Sums of the games' counters; a sum beyond the int range stays at its end.
struct Sum {
  int64_t value = 0;
  void add(int32_t x) { value += x; }
  int32_t get() const {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  }
};

// The frags per hour of a player's play time.
double frags_per_hour_of(const AllGamesPlayer& p) {
  return frags_per_hour(p.play_time, p.frags);
}

// Seconds of play per chat line; the whole play time without chat.
double seconds_per_chat_line(const AllGamesPlayer& p) {
  return p.chat_lines == 0 ? static_cast<double>(p.play_time)
                           : static_cast<double>(p.play_time) / p.chat_lines;
}

// A double for "highest first" orders: a formula value that is not a number sorts last,
// so that the order stays total.
double sort_value(double x) {
  return std::isnan(x) ? -std::numeric_limits<double>::infinity() : x;
}

// The columns that a sort key can highlight.
enum class Column {
  kName,
  kTime,
  kKills,
  kSuicides,
  kDeaths,
  kFrags,
  kFph,
  kLifetime,
  kEffectiveness
};

Column highlighted_column(int sort_key) {
  switch (sort_key) {
    case kSortDeaths:
      return Column::kDeaths;
    case kSortKills:
      return Column::kKills;
    case kSortTime:
      return Column::kTime;
    case kSortSuicides:
      return Column::kSuicides;
    case kSortFph:
      return Column::kFph;
    case kSortName:
      return Column::kName;
    case kSortEffectiveness:
      return Column::kEffectiveness;
    case kSortLifetime:
      return Column::kLifetime;
    default:
      return Column::kFrags;
  }
}

// True when a comes before b under the sort key (a key outside 0..8 orders by frags).
bool sorts_before(const AllGamesPlayer& a, const AllGamesPlayer& b, int sort_key) {
  switch (sort_key) {
    case kSortDeaths:
      return a.deaths > b.deaths;
    case kSortKills:
      return a.kills > b.kills;
    case kSortTime:
      return a.play_time > b.play_time;
    case kSortSuicides:
      return a.suicides > b.suicides;
    case kSortFph:
      return frags_per_hour_of(a) > frags_per_hour_of(b);
    case kSortName:
      return a.name < b.name;  // byte order: capitals before small letters
    case kSortEffectiveness:
      return sort_value(a.effectiveness) > sort_value(b.effectiveness);
    case kSortLifetime:
      return sort_value(a.avg_lifetime) > sort_value(b.avg_lifetime);
    default:
      return a.frags > b.frags;
  }
}

// Opens the cell of a sortable column, in the sort colour when the table is sorted by it.
void open_sortable_cell(std::FILE* out, Column column, Column highlighted,
                        const std::optional<std::string>& sort_color) {
  const bool marked = column == highlighted && sort_color;
  if (column == Column::kName) {
    if (marked) {
      std::fprintf(out, "<td align=right bgcolor=\"%s\">", sort_color->c_str());
    } else {
      std::fprintf(out, "<td align=right>");
    }
  } else if (marked) {
    std::fprintf(out, "<td align=center bgcolor=\"%s\">", sort_color->c_str());
  } else {
    std::fprintf(out, "<td align=center>");
  }
}

// The cells of a player's row; the name links to link unless it is null.
void write_player_cells(std::FILE* out, const AllGamesPlayer& p, const char* link,
                        Column highlighted, const std::optional<std::string>& sort_color,
                        bool fun_colors) {
  open_sortable_cell(out, Column::kName, highlighted, sort_color);
  // The link text is the rendered name, which only write_rendered_name may write, so the
  // fragment "<a href=\"%s\">%s</a></td>" is written around it in two pieces.
  if (link) std::fprintf(out, "<a href=\"%s\">", link);
  write_rendered_name(out, p.name.c_str(), fun_colors);
  if (link) std::fprintf(out, "</a>");
  std::fprintf(out, "</td>");
  open_sortable_cell(out, Column::kTime, highlighted, sort_color);
  // clang-format off
  std::fprintf(out, "%i:%02i:%02i</td>", p.play_time / 3600, (p.play_time % 3600) / 60, p.play_time % 60);
  // clang-format on
  std::fprintf(out, "<td align=center>%i</td>", p.games);
  open_sortable_cell(out, Column::kKills, highlighted, sort_color);
  std::fprintf(out, "%i</td>", p.kills);
  open_sortable_cell(out, Column::kSuicides, highlighted, sort_color);
  std::fprintf(out, "%i</td>", p.suicides);
  std::fprintf(out, "<td align=center>%i</td>", p.team_kills);
  open_sortable_cell(out, Column::kDeaths, highlighted, sort_color);
  std::fprintf(out, "%i</td>", p.deaths);
  open_sortable_cell(out, Column::kFrags, highlighted, sort_color);
  std::fprintf(out, "%i</td>", p.frags);
  open_sortable_cell(out, Column::kFph, highlighted, sort_color);
  std::fprintf(out, "%2.2f</td>", frags_per_hour_of(p));
  open_sortable_cell(out, Column::kLifetime, highlighted, sort_color);
  std::fprintf(out, "%2.2f</td>", p.avg_lifetime);
  std::fprintf(out, "<td align=center>%i</td>", p.item_pickups);
  open_sortable_cell(out, Column::kEffectiveness, highlighted, sort_color);
  std::fprintf(out, "%2.2f</td>", p.effectiveness);
  std::fprintf(out, "<td align=center>%i</td>", p.chat_lines);
  std::fprintf(out, "<td align=center>%2.0f</td>", seconds_per_chat_line(p));
}

void write_player_row(std::FILE* out, const AllGamesPlayer& p, const std::string& page_name,
                      Column highlighted, const std::optional<std::string>& sort_color,
                      bool fun_colors) {
  std::fprintf(out, "\n<tr>");
  write_player_cells(out, p, page_name.c_str(), highlighted, sort_color, fun_colors);
  std::fprintf(out, "</tr>\n");
}

}  // namespace

void write_all_games_totals(std::FILE* out, const GameList& games, const TableColors& colors) {
  Sum duration, kills, team_kills, suicides, frags, deaths, pickups, chat_lines;
  for (const auto& game : games) {
    duration.add(game->duration);
    kills.add(game->kills);
    team_kills.add(game->team_kills);
    suicides.add(game->suicides);
    frags.add(game->frags);
    deaths.add(game->deaths);
    pickups.add(game->item_pickups);
    chat_lines.add(game->chat_lines);
  }
  int32_t t = duration.get();
  double fph = frags_per_hour(t, frags.get());

  if (colors.head) {
    std::fprintf(out, "<tr bgcolor=%s>\n", colors.head->c_str());
  } else {
    std::fprintf(out, "<tr>");
  }
  // clang-format off
  std::fprintf(out, "<th>Time played</th><th>Kills</th><th>Team-Kills</th><th>Suicides</th><th>Frags</th><th>FPH</th><th>Deaths</th><th>Pickups</th><th>Says</th></tr>\n<tr>");
  std::fprintf(out, "<td align=center>%02i:%02i:%02i</td>\n<td align=center>%i</td>", t / 3600, (t % 3600) / 60, t % 60, kills.get());
  std::fprintf(out, "<td align=center>%i</td>", team_kills.get());
  std::fprintf(out, "<td align=center>%i</td>\n<td align=center>%i</td>\n<td align=center>%2.2f</td>", suicides.get(), frags.get(), fph);
  // clang-format on
  std::fprintf(out, "<td align=center>%i</td>\n", deaths.get());
  std::fprintf(out, "<td align=center>%i</td>\n", pickups.get());
  std::fprintf(out, "<td align=center>%i</td>\n", chat_lines.get());
  std::fprintf(out, "</tr>\n");
}

void write_all_players_head_cells(std::FILE* out) {
  std::fprintf(out, "<th>Name</th>");
  std::fprintf(out, "<th>Time</th>");
  std::fprintf(out, "<th>G</th>");
  std::fprintf(out, "<th>K</th>");
  std::fprintf(out, "<th>S</th><th>TK</th>");
  std::fprintf(out, " <th>D</th><th>F</th>");
  std::fprintf(out, "<th>FPH</th><th>TTL</th>\n");
  std::fprintf(out, "<th>Items</th>\n");
  std::fprintf(out, "<th>Eff.</th>\n");
  std::fprintf(out, "<th>Talks</th><th>SOS</th>");
}

void write_all_players_cells(std::FILE* out, const AllGamesPlayer& player, const char* link,
                             bool fun_colors) {
  write_player_cells(out, player, link, Column::kFrags, std::nullopt, fun_colors);
}

void write_all_players_table(std::FILE* out, const AllGames& totals, const TableColors& colors,
                             PageQueue& queue, int sort_key, bool human_only, bool fun_colors) {
  print_progress(".");

  // A stable sort keeps equal players in the order of their first appearance, in
  // n log n time even for tens of thousands of names.
  const auto& players = totals.players;
  std::vector<int> order(players.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return sorts_before(*players[static_cast<size_t>(a)], *players[static_cast<size_t>(b)],
                        sort_key);
  });

  if (colors.head) {
    std::fprintf(out, "<tr bgcolor=\"%s\">", colors.head->c_str());
  } else {
    std::fprintf(out, "<tr>");
  }
  write_all_players_head_cells(out);
  std::fprintf(out, "</tr>\n");

  Column highlighted = highlighted_column(sort_key);
  for (int position : order) {
    const AllGamesPlayer& p = *players[static_cast<size_t>(position)];
    if (human_only && p.skill >= 0) continue;  // a bot
    queue_all_games_player_page(queue, p.name, position);
    write_player_row(out, p, all_games_player_page_name(p.name), highlighted, colors.sort,
                     fun_colors);
  }
}
