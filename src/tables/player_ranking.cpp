/*
 * Writes the ranking table of one game. It starts with a head row whose columns depend on whether
 * the game is a team game or CTF. Then comes one row per ranked player in frag order, each name
 * linking to that player's page of the game, which is queued as the row is written.
 * player_team_color picks a row colour from the teams a player was on, and write_own_games uses it
 * too, so one player's rows share a colour across pages.
 */
#include "tables/player_ranking.h"

#include <string>

#include "stats/derived_figures.h"
#include "stats/ranking.h"
#include "tables/html_out.h"
#include "tables/html_text.h"

const std::optional<std::string>& player_team_color(const GamePlayer& p,
                                                    const TableColors& colors) {
  // A player who was on red only gets red, and on blue only gets blue; one who was on both or
  // neither gets neutral. The returned reference points into colors, which must outlive its use.
  if (p.was_red && !p.was_blue) return colors.red;
  if (p.was_blue && !p.was_red) return colors.blue;
  return colors.neutral;
}

void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue,
                          const TableColors& colors, const std::vector<std::string>& place_colors,
                          bool fun_colors) {
  const std::vector<int> order = rank_by_frags(game);
  const bool team_game = is_team_game(game);

  // Without a head colour, the head row has no bgcolor.
  if (colors.head)
    write_fragments(out, "<tr bgcolor=\"", colors.head->c_str(), "\">");
  else
    write_text(out, "<tr>");
  write_text(out, "<th>Name</th><th>Handic.</th><th>Ping</th>");
  write_text(out, "<th>Time</th><th>Kills</th>");
  if (team_game) write_text(out, "<th>TKills</th>");
  write_text(out, "<th>Deaths</th><th>Suic.</th><th>Pickups</th>");
  write_text(out, "<th>TTL</th>");
  write_text(out, "<th>Frags</th>");
  write_text(out, "<th>FPH</th>");
  write_text(out, "<th>Eff.</th>");
  if (is_ctf(game)) write_text(out, "<th>Score</th>\n");
  write_text(out, "</tr>\n");

  for (size_t j = 0; j < order.size(); ++j) {
    const int position = order[j];
    const GamePlayer& p = *game.players[static_cast<size_t>(position)];
    // A waiting player of a tournament gets no row, but keeps their place: the next row's
    // page name and colour are those of the following place.
    if (is_waiting_player(game, p)) continue;
    // place is j, not a count of rows written. With a waiting player at place 1, the next row
    // links to place 2.
    const int place = static_cast<int>(j);
    const double fph = frags_per_hour(p.play_time, p.frags);
    const std::string page = game_player_page_name(game.index, place);

    // Team games colour each row by team, and other games use neutral for every row. An unset
    // colour leaves the row's tag without bgcolor.
    if (team_game) {
      const std::optional<std::string>& color = player_team_color(p, colors);
      if (color)
        write_fragments(out, "<tr bgcolor=\"", color->c_str(), "\">");
      else
        write_text(out, "<tr>");
    } else if (colors.neutral) {
      write_fragments(out, "<tr bgcolor=\"", colors.neutral->c_str(), "\">\n");
    } else {
      write_text(out, "<tr>");
    }

    write_fragments(out, "<td align=center><a href=\"", page.c_str(), "\">");
    // The name in the colour of the player's line in the frag chart.
    const std::string* chart_color = j < place_colors.size() ? &place_colors[j] : nullptr;
    if (chart_color) write_fragments(out, "<font color=\"#", chart_color->c_str(), "\">");
    write_rendered_name(out, p.name ? p.name->c_str() : nullptr, fun_colors);
    if (chart_color) write_text(out, "</font>");
    write_text(out, "</a></td>\n");

    write_fragments(out, "<td align=center>", p.handicap, "</td>\n");
    write_fragments(out, "<td align=center>", p.ping, "</td>\n");
    // Play time is shown as minutes and seconds, so 125 shows as 2:05.
    std::fprintf(out, "<td align=center>%i:%02i</td>\n", p.play_time / 60, p.play_time % 60);
    write_fragments(out, "<td align=center>", p.kills, "</td>\n");
    if (team_game) write_fragments(out, "<td align=center>", p.team_kills, "</td>\n");
    write_fragments(out, "<td align=center>", p.deaths, "</td>\n");
    write_fragments(out, "<td align=center>", p.suicides, "</td>");
    write_fragments(out, "<td align=center>", p.item_pickups, "</td>");
    std::fprintf(out, "<td align=center>%2.2f</td>\n", p.avg_lifetime);
    write_fragments(out, "<td align=center>", p.frags, "</td>\n");
    std::fprintf(out, "<td align=center>%2.2f</td>\n", fph);
    std::fprintf(out, "<td align=center>%2.2f</td>\n", p.effectiveness);
    if (is_ctf(game)) write_fragments(out, "<td align=center>", p.score, "</td>\n");
    write_text(out, "</tr>\n");

    // The page name carries the ranking place, the parameters the position in players.
    queue_game_player_page(queue, game.index, place, position);
  }
}
