/*
 * Writes the run's game list and the per-game summary rows. The list writes a link per game, as
 * grid cells whose row breaks after every `columns` games or as separate lines; it prints each
 * number as progress and queues each page. The summary writers emit a head row in the head colour,
 * if set, then their data. That data is two-cell setting rows, one totals row, or one row per
 * team, red and blue in their own colours, with the higher server score leading.
 */
#include "tables/game_tables.h"

#include <array>
#include <string>

#include "log/map_names.h"
#include "log/vocabulary.h"
#include "runtime/console.h"
#include "stats/derived_figures.h"
#include "tables/html_text.h"

namespace {

// Row labels of the team tables, by team index; only red and blue are ever written.
constexpr const char* team_names[kTeams] = {"Both Teams", "Red Team", "Blue Team"};

// The two teams in the order of the team tables: red first only when its server score is
// the higher, so on equal scores blue leads.
std::array<int, 2> team_order(const Game& game) {
  // Only a strictly higher red score puts red first; 3:3 and 0:0 both lead with blue.
  if (game.server_score[kTeamRed] > game.server_score[kTeamBlue]) return {kTeamRed, kTeamBlue};
  return {kTeamBlue, kTeamRed};
}

// The row colour of a team: the red colour for red, the blue one for blue.
const std::optional<std::string>& team_color(int team, const TableColors& colors) {
  // Any team other than red takes the blue colour.
  return team == kTeamRed ? colors.red : colors.blue;
}

// The game type's name, or "Unknown" for a type without one (a log without a game type).
std::string game_type_text(const Game& game) {
  std::string_view name = game_type_name(game.game_type);
  return name.empty() ? std::string("Unknown") : std::string(name);
}

// The game type's short name, or "?" for a type without one.
std::string game_type_short_text(const Game& game) {
  std::string_view name = game_type_short_name(game.game_type);
  return name.empty() ? std::string("?") : std::string(name);
}

}  // namespace

void write_game_list(std::FILE* out, const GameList& games, PageQueue& queue, int columns,
                     bool show_type) {
  // Integer division: 3 columns give cells of width 33% and 4 give 25%; with no columns the width
  // is unused.
  const int width = columns > 0 ? 100 / columns : 0;
  // countdown counts the cells left in the current grid row.
  int countdown = columns;
  for (const auto& game : games) {
    const int i = game->index;
    // A progress mark per game: its number, zero-padded to two digits.
    print_progress("%02i ", i);
    const std::string page = game_page_name(i);
    if (columns > 0) std::fprintf(out, "<td width=%i%%>", width);
    // The map name comes from the log: it is written escaped in the place of the "%s".
    std::fprintf(out, "<a href=\"%s\">Game %i</a> on ", page.c_str(), i);
    // A game without a map name leaves the place empty, as the tests show.
    write_html_escaped(out, game->map_name ? game->map_name->c_str() : nullptr);
    if (show_type) std::fprintf(out, " (%s)", game_type_short_text(*game).c_str());
    if (columns > 0)
      std::fprintf(out, "</td>");
    else
      std::fprintf(out, "<br>");
    std::fprintf(out, "\n");
    queue_game_page(queue, i);
    countdown -= 1;
    // Every full row is closed and a new one opened at once, so six games in three columns end
    // with an empty row before the final </tr>. With columns 0, countdown drops below 0 and is
    // reset to 0 each time, writing nothing.
    if (countdown <= 0) {
      countdown = columns;
      if (columns > 0) std::fprintf(out, "</tr>\n<tr>\n");
    }
  }
  // The last grid row is closed after the loop, so an empty list in a grid still writes </tr>.
  if (columns > 0) std::fprintf(out, "</tr>\n");
}

void write_game_info(std::FILE* out, const Game& game) {
  // Host and map names come from the log: each is written escaped in the place of the "%s".
  std::fprintf(out, "<tr><td>Host-Name</td><td>");
  write_html_escaped(out, game.host_name ? game.host_name->c_str() : nullptr);
  std::fprintf(out, "</td></tr>\n");
  std::fprintf(out, "<tr><td>Map-Name</td><td>");
  // This row shows the long name from map_long_name, escaped, while the list shows the map name as
  // logged.
  write_html_escaped(out, map_long_name(game.map_name ? game.map_name->c_str() : nullptr));
  std::fprintf(out, "</td></tr>\n");
  std::fprintf(out, "<tr><td>Game-Type</td><td>%s</td></tr>\n", game_type_text(game).c_str());
  // The seconds split into whole minutes and the rest: 754 gives 12 min 34 sec.
  std::fprintf(out, "<tr><td>Duration</td><td>%i min %i sec</td></tr>\n", game.duration / 60,
               game.duration % 60);
  std::fprintf(out, "<tr><td>Time-Limit</td><td>%i</td></tr>\n", game.time_limit);
  std::fprintf(out, "<tr><td>Frag-Limit</td><td>%i</td></tr>\n", game.frag_limit);
  // The capture limit row appears only in capture-the-flag games.
  if (is_ctf(game))
    std::fprintf(out, "<tr><td>Capture-Limit</td><td>%i</td></tr>\n", game.capture_limit);
}

void write_game_totals(std::FILE* out, const Game& game, const TableColors& colors) {
  // For 45 frags over 1800 s this gives 90.00; for a game of no duration the tests expect 0.00.
  const double fph = frags_per_hour(game.duration, game.frags);
  if (colors.head)
    std::fprintf(out, "<tr bgcolor=%s>", colors.head->c_str());
  else
    std::fprintf(out, "<tr>");
  std::fprintf(out, "<th>Players</th><th>Kills</th>");
  // The TKills header and its cell use the same condition, which keeps the columns aligned in team
  // games.
  if (is_team_game(game)) std::fprintf(out, "<th>TKills</th>");
  std::fprintf(out, "<th>Suicides</th><th>Frags</th><th>FPH</th>");
  std::fprintf(out, "<th>Pickups</th><th>Talks</th>\n</tr><tr>\n");
  std::fprintf(out, "<td align=center>%i</td>", game.player_count);
  std::fprintf(out, "<td align=center>%i</td>", game.kills);
  if (is_team_game(game)) std::fprintf(out, "<td align=center>%i</td>", game.team_kills);
  std::fprintf(out, "<td align=center>%i</td>", game.suicides);
  std::fprintf(out, "<td align=center>%i</td>", game.frags);
  std::fprintf(out, "<td align=center>%2.2f</td>", fph);
  std::fprintf(out, "<td align=center>%i</td>", game.item_pickups);
  std::fprintf(out, "<td align=center>%i</td>\n", game.chat_lines);
  std::fprintf(out, "</tr>\n");
}

void write_team_table(std::FILE* out, const Game& game, const TableColors& colors) {
  if (colors.head)
    std::fprintf(out, "<tr bgcolor=%s>", colors.head->c_str());
  else
    std::fprintf(out, "<tr>");
  std::fprintf(out, "<th width=100>Team</th><th>Kills</th><th>Team-Kills</th><th>Suicides</th>");
  if (is_ctf(game)) std::fprintf(out, "<th width=60>Frags</th>");
  std::fprintf(out, "<th width=60>Score</th></tr>\n");
  for (int t : team_order(game)) {
    const std::optional<std::string>& color = team_color(t, colors);
    if (color)
      std::fprintf(out, "<tr bgcolor=\"%s\">", color->c_str());
    else
      std::fprintf(out, "<tr>");
    // team_names is indexed by the team, so each row is labelled Red Team or Blue Team.
    std::fprintf(out,
                 "<td valign=top>%s</td><td align=center valign=top>%i</td><td align=center "
                 "valign=top>%i</td><td align=center valign=top>%i</td>",
                 team_names[t], game.kills_by_team[t], game.team_kills_by_team[t],
                 game.suicides_by_team[t]);
    // Capture-the-flag games add a Frags column from team_score, placed before the Score column
    // from server_score.
    if (is_ctf(game)) std::fprintf(out, "<td align=center valign=top>%i</td>", game.team_score[t]);
    std::fprintf(out, "<td align=center valign=top>%i</td></tr>\n", game.server_score[t]);
  }
}

void write_ctf_table(std::FILE* out, const Game& game, const TableColors& colors) {
  if (colors.head)
    std::fprintf(out, "<tr bgcolor=\"%s\">\n", colors.head->c_str());
  else
    std::fprintf(out, "<tr>\n");
  // "%%" prints a single percent sign, so each header cell gets width=14%.
  std::fprintf(out, "<th width=14%%>Team</th><th width=14%%>Captures</th>");
  std::fprintf(out, "<th width=14%%>Steals</th>");
  std::fprintf(out, "<th width=14%%>Loss</th><th width=14%%>Pickups</th>");
  std::fprintf(out, "<th width=14%%>FlagKills</th><th width=14%%>Returns</th>");
  std::fprintf(out, "</tr>\n");
  for (int t : team_order(game)) {
    const std::optional<std::string>& color = team_color(t, colors);
    if (color)
      std::fprintf(out, "<tr bgcolor=\"%s\">", color->c_str());
    else
      std::fprintf(out, "<tr>");
    std::fprintf(out, "<td>%s</td><td align=center>%i</td>", team_names[t], game.captures[t]);
    // Steals are flag_takes and Loss is carrier_deaths; Pickups, FlagKills and Returns follow as
    // flag_pickups, carrier_kills and flag_returns.
    std::fprintf(out, "<td align=center>%i</td><td align=center>%i</td>", game.flag_takes[t],
                 game.carrier_deaths[t]);
    std::fprintf(out, "<td align=center>%i</td>", game.flag_pickups[t]);
    std::fprintf(out, "<td align=center>%i</td><td align=center>%i</td></tr>\n",
                 game.carrier_kills[t], game.flag_returns[t]);
  }
}
