#include "tables/player_ranking.h"

#include <string>

#include "stats/derived_figures.h"
#include "stats/ranking.h"
#include "tables/html_text.h"

const std::optional<std::string>& player_team_color(const GamePlayer& p,
                                                    const TableColors& colors) {
  if (p.was_red && !p.was_blue) return colors.red;
  if (p.was_blue && !p.was_red) return colors.blue;
  return colors.neutral;
}

void write_player_ranking(std::FILE* out, const Game& game, PageQueue& queue,
                          const TableColors& colors, const std::vector<std::string>& place_colors,
                          bool fun_colors) {
  const std::vector<int> order = rank_by_frags(game);
  const bool team_game = is_team_game(game);

  if (colors.head)
    std::fprintf(out, "<tr bgcolor=\"%s\">", colors.head->c_str());
  else
    std::fprintf(out, "<tr>");
  std::fprintf(out, "<th>Name</th><th>Handic.</th><th>Ping</th>");
  std::fprintf(out, "<th>Time</th><th>Kills</th>");
  if (team_game) std::fprintf(out, "<th>TKills</th>");
  std::fprintf(out, "<th>Deaths</th><th>Suic.</th><th>Pickups</th>");
  std::fprintf(out, "<th>TTL</th>");
  std::fprintf(out, "<th>Frags</th>");
  std::fprintf(out, "<th>FPH</th>");
  std::fprintf(out, "<th>Eff.</th>");
  if (is_ctf(game)) std::fprintf(out, "<th>Score</th>\n");
  std::fprintf(out, "</tr>\n");

  for (size_t j = 0; j < order.size(); ++j) {
    const int position = order[j];
    const GamePlayer& p = *game.players[static_cast<size_t>(position)];
    // A waiting player of a tournament gets no row, but keeps their place: the next row's
    // page name and colour are those of the following place.
    if (is_waiting_player(game, p)) continue;
    const int place = static_cast<int>(j);
    const double fph = frags_per_hour(p.play_time, p.frags);
    const std::string page = game_player_page_name(game.index, place);

    if (team_game) {
      const std::optional<std::string>& color = player_team_color(p, colors);
      if (color)
        std::fprintf(out, "<tr bgcolor=\"%s\">", color->c_str());
      else
        std::fprintf(out, "<tr>");
    } else if (colors.neutral) {
      std::fprintf(out, "<tr bgcolor=\"%s\">\n", colors.neutral->c_str());
    } else {
      std::fprintf(out, "<tr>");
    }

    std::fprintf(out, "<td align=center><a href=\"%s\">", page.c_str());
    // The name in the colour of the player's line in the frag chart.
    const std::string* chart_color = j < place_colors.size() ? &place_colors[j] : nullptr;
    if (chart_color) std::fprintf(out, "<font color=\"#%s\">", chart_color->c_str());
    write_rendered_name(out, p.name ? p.name->c_str() : nullptr, fun_colors);
    if (chart_color) std::fprintf(out, "</font>");
    std::fprintf(out, "</a></td>\n");

    std::fprintf(out, "<td align=center>%i</td>\n", p.handicap);
    std::fprintf(out, "<td align=center>%i</td>\n", p.ping);
    std::fprintf(out, "<td align=center>%i:%02i</td>\n", p.play_time / 60, p.play_time % 60);
    std::fprintf(out, "<td align=center>%i</td>\n", p.kills);
    if (team_game) std::fprintf(out, "<td align=center>%i</td>\n", p.team_kills);
    std::fprintf(out, "<td align=center>%i</td>\n", p.deaths);
    std::fprintf(out, "<td align=center>%i</td>", p.suicides);
    std::fprintf(out, "<td align=center>%i</td>", p.item_pickups);
    std::fprintf(out, "<td align=center>%2.2f</td>\n", p.avg_lifetime);
    std::fprintf(out, "<td align=center>%i</td>\n", p.frags);
    std::fprintf(out, "<td align=center>%2.2f</td>\n", fph);
    std::fprintf(out, "<td align=center>%2.2f</td>\n", p.effectiveness);
    if (is_ctf(game)) std::fprintf(out, "<td align=center>%i</td>\n", p.score);
    std::fprintf(out, "</tr>\n");

    // The page name carries the ranking place, the parameters the position in players.
    queue_game_player_page(queue, game.index, place, position);
  }
}
