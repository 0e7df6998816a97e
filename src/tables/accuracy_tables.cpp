/*
 * Writes the HTML rows of weapon-stat tables: one player's shots, hits and accuracy per weapon,
 * and a whole game's players with accuracy per weapon and damage. write_game_accuracy first picks
 * its players in frag-ranking order, then decides once which weapon columns appear, so the head
 * row and every player row hold the same cells. open_row opens each row with an optional bgcolor,
 * and write_accuracy_cell falls back to a hit count where no accuracy exists.
 */
#include "tables/accuracy_tables.h"

#include <array>
#include <string>
#include <vector>

#include "log/vocabulary.h"
#include "stats/accuracy.h"
#include "stats/ranking.h"
#include "tables/html_text.h"
#include "tables/player_ranking.h"

namespace {

// An absent colour writes a bare <tr>, so tables without configured colours carry no bgcolor
// attribute.
void open_row(std::FILE* out, const std::optional<std::string>& color) {
  if (color)
    std::fprintf(out, "<tr bgcolor=\"%s\">", color->c_str());
  else
    std::fprintf(out, "<tr>");
}

// The cell of a weapon's accuracy: the percentage, the hits of a weapon without shots, or
// nothing for a weapon not used.
void write_accuracy_cell(std::FILE* out, const WeaponStats& stats, int weapon) {
  // When weapon_accuracy yields nothing but the weapon has hits, the count is shown instead. The
  // tests' gauntlet, with 8 hits and 0 shots, shows "8 hits".
  const size_t w = static_cast<size_t>(weapon);
  if (const std::optional<double> accuracy = weapon_accuracy(stats, weapon))
    std::fprintf(out, "<td align=center>%.1f%%</td>", *accuracy);
  else if (stats.hits[w] > 0)
    std::fprintf(out, "<td align=center>%lli hits</td>", static_cast<long long>(stats.hits[w]));
  else
    std::fprintf(out, "<td align=center></td>");
}

// The players of the game's accuracy table: the ranking's order, those with figures.
std::vector<const GamePlayer*> players_with_figures(const Game& game) {
  std::vector<const GamePlayer*> players;
  // rank_by_frags returns positions into game.players, so rows follow the ranking. Players with no
  // weapon_stats, or waiting per is_waiting_player, are dropped.
  for (int position : rank_by_frags(game)) {
    const GamePlayer& p = *game.players[static_cast<size_t>(position)];
    if (p.weapon_stats && !is_waiting_player(game, p)) players.push_back(&p);
  }
  return players;
}

}  // namespace

void write_weapon_accuracy(std::FILE* out, const WeaponStats* stats, const TableColors& colors,
                           bool show_all) {
  open_row(out, colors.head);
  std::fprintf(out, "<th>Weapon</th><th>Shots</th><th>Hits</th><th>Accuracy</th></tr>\n");
  // The head row is written even when stats is null, and nothing follows it.
  if (!stats) return;
  for (int weapon = 0; weapon < kStatWeapons; ++weapon) {
    // Without show_all, a weapon gets a row only if weapon_used reports it. With show_all, all
    // kStatWeapons rows are written, each with an empty accuracy cell where there is none.
    if (!show_all && !weapon_used(*stats, weapon)) continue;
    const size_t w = static_cast<size_t>(weapon);
    const std::string label(stat_weapon_label(weapon));
    std::fprintf(out, "<tr><td align=left>%s</td>", label.c_str());
    std::fprintf(out, "<td align=center>%lli</td><td align=center>%lli</td>",
                 static_cast<long long>(stats->shots[w]), static_cast<long long>(stats->hits[w]));
    if (const std::optional<double> accuracy = weapon_accuracy(*stats, weapon))
      std::fprintf(out, "<td align=center>%.1f%%</td>", *accuracy);
    else
      std::fprintf(out, "<td align=center></td>");
    std::fprintf(out, "</tr>\n");
  }
}

void write_game_accuracy(std::FILE* out, const Game& game, const TableColors& colors, bool show_all,
                         bool fun_colors) {
  const std::vector<const GamePlayer*> players = players_with_figures(game);
  // The columns are settled before any output so the head and body agree. A weapon is shown with
  // show_all or when any listed player used it. With no players and no show_all, no weapon column
  // appears.
  std::array<bool, kStatWeapons> shown{};
  for (int weapon = 0; weapon < kStatWeapons; ++weapon) {
    shown[static_cast<size_t>(weapon)] = show_all;
    for (const GamePlayer* p : players) {
      if (weapon_used(*p->weapon_stats, weapon)) shown[static_cast<size_t>(weapon)] = true;
    }
  }

  open_row(out, colors.head);
  std::fprintf(out, "<th>Name</th><th>Acc.</th>");
  for (int weapon = 0; weapon < kStatWeapons; ++weapon) {
    if (!shown[static_cast<size_t>(weapon)]) continue;
    const std::string label(stat_weapon_label(weapon));
    std::fprintf(out, "<th>%s</th>", label.c_str());
  }
  std::fprintf(out, "<th>Given</th><th>Recvd</th><th>Armor</th><th>Health</th></tr>\n");

  for (const GamePlayer* p : players) {
    const WeaponStats& stats = *p->weapon_stats;
    // In team games each row takes the player's colour from player_team_color; in other games
    // every row takes colors.neutral.
    open_row(out, is_team_game(game) ? player_team_color(*p, colors) : colors.neutral);
    std::fprintf(out, "<td align=left>");
    write_rendered_name(out, p->name ? p->name->c_str() : nullptr, fun_colors);
    std::fprintf(out, "</td>");
    if (const std::optional<double> accuracy = overall_accuracy(stats))
      std::fprintf(out, "<td align=center>%.1f%%</td>", *accuracy);
    else
      std::fprintf(out, "<td align=center></td>");
    for (int weapon = 0; weapon < kStatWeapons; ++weapon) {
      // Only weapons marked in shown get a cell, which keeps every row aligned with the head row.
      if (shown[static_cast<size_t>(weapon)]) write_accuracy_cell(out, stats, weapon);
    }
    std::fprintf(out, "<td align=center>%lli</td><td align=center>%lli</td>",
                 static_cast<long long>(stats.damage_given),
                 static_cast<long long>(stats.damage_received));
    std::fprintf(out, "<td align=center>%lli</td><td align=center>%lli</td></tr>\n",
                 static_cast<long long>(stats.armor_taken),
                 static_cast<long long>(stats.health_taken));
  }
}
