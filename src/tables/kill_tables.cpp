#include "tables/kill_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "log/vocabulary.h"
#include "stats/ranking.h"
#include "tables/html_out.h"
#include "tables/html_text.h"
#include "tables/player_ranking.h"

namespace {

// A weapon column of a player's kill table: the weapon's direct-hit cause, whose label it
// shows, and its splash cause, which it counts too (-1 for a weapon without splash).
struct WeaponColumn {
  int cause;
  int splash_cause;
};

WeaponColumn weapon_column(int cause) {
  return {cause, splash_cause_of(cause).value_or(-1)};
}

const std::array<WeaponColumn, 9> kWeaponColumns = {
    weapon_column(kCauseShotgun), weapon_column(kCauseGauntlet),  weapon_column(kCauseMachinegun),
    weapon_column(kCauseGrenade), weapon_column(kCauseRocket),    weapon_column(kCausePlasma),
    weapon_column(kCauseRailgun), weapon_column(kCauseLightning), weapon_column(kCauseBfg),
};

bool column_counts(const WeaponColumn& column, int32_t cause) {
  return cause == column.cause || (column.splash_cause >= 0 && cause == column.splash_cause);
}

const char* name_of(const GamePlayer& p) {
  return p.name ? p.name->c_str() : nullptr;
}

// How often p killed the player at position victim (p's own position: p's suicides).
int32_t kills_of_entry(const GamePlayer& p, int victim) {
  return victim >= 0 && victim < kMaxPlayers ? p.kills_of[static_cast<size_t>(victim)] : 0;
}

// The positions in players in ranking order, waiting players of a tournament left out.
std::vector<int> shown_positions(const Game& game) {
  std::vector<int> shown;
  for (int position : rank_by_frags(game))
    if (!is_waiting_player(game, *game.players[static_cast<size_t>(position)]))
      shown.push_back(position);
  return shown;
}

const GamePlayer& player_at(const Game& game, int position) {
  return *game.players[static_cast<size_t>(position)];
}

// True when causes holds an event with any cause that column counts.
bool column_used(const zel_iarray* causes, const WeaponColumn& column) {
  if (!causes) return false;
  if (zel_iarray_count_of(causes, column.cause) > 0) return true;
  return column.splash_cause >= 0 && zel_iarray_count_of(causes, column.splash_cause) > 0;
}

int32_t series_length(const zel_iarray_ptr& series) {
  return series ? std::max(zel_iarray_length(series.get()), 0) : 0;
}

}  // namespace

void write_kill_table(std::FILE* out, const Game& game, const TableColors& colors,
                      bool fun_colors) {
  const std::vector<int> shown = shown_positions(game);
  // The column width counts every player, the waiting players of a tournament included.
  const int width = 100 / (static_cast<int>(game.players.size()) + 1);

  write_text(out, "<td> </td>\n");
  for (int position : shown) {
    const GamePlayer& p = player_at(game, position);
    write_fragments(out, "<td valign=bottom align=center width=", width, "%");
    const std::optional<std::string>& color = player_team_color(p, colors);
    if (color)
      write_fragments(out, " bgcolor=\"", color->c_str(), "\">\n");
    else
      write_text(out, ">\n");
    write_text(out, "<small><small>");
    write_rendered_name(out, name_of(p), fun_colors);
    write_text(out, "</small></small>");
    write_text(out, "</td>");
  }
  for (size_t j = 0; j < shown.size(); ++j) {
    const GamePlayer& killer = player_at(game, shown[j]);
    write_text(out, "</tr><tr><td align=right height=30");
    const std::optional<std::string>& color = player_team_color(killer, colors);
    if (color)
      write_fragments(out, " bgcolor=\"", color->c_str(), "\">\n");
    else
      write_text(out, ">\n");
    write_text(out, "<small>");
    write_rendered_name(out, name_of(killer), fun_colors);
    write_text(out, "</small></td>");
    FragmentBuffer row(out);  // the row's cells, written together
    for (size_t k = 0; k < shown.size(); ++k) {
      const int32_t count = kills_of_entry(killer, shown[k]);
      if (k == j && colors.suicide) {
        write_fragments(row, "<td align=center bgcolor=\"", colors.suicide->c_str(), "\">", count,
                        "</td>");
      } else {
        write_fragments(row, "<td align=center>", count, "</td>");
      }
    }
  }
  write_text(out, "</tr>\n");
}

void write_player_name(std::FILE* out, const Game& game, int player, bool fun_colors) {
  if (player < 0 || static_cast<size_t>(player) >= game.players.size()) return;
  write_rendered_name(out, name_of(*game.players[static_cast<size_t>(player)]), fun_colors);
}

void write_player_kill_table(std::FILE* out, const Game& game, int player,
                             const TableColors& colors, bool show_all, bool fun_colors) {
  // A page's player number comes from its parameters; one that names no player writes
  // nothing rather than reading outside the game.
  if (player < 0 || static_cast<size_t>(player) >= game.players.size()) return;
  const GamePlayer& killer = *game.players[static_cast<size_t>(player)];
  const std::vector<int> shown = shown_positions(game);

  // A column is shown when the player has an event with any of its causes, a splash-only
  // weapon included.
  std::array<bool, kWeaponColumns.size()> column_shown{};
  for (size_t c = 0; c < kWeaponColumns.size(); ++c)
    column_shown[c] = show_all || column_used(killer.event_causes.get(), kWeaponColumns[c]);

  // The player's events by victim position and column, in one pass over the series; the
  // player's own deaths carry their own position, so their row holds their suicides.
  std::vector<std::array<int32_t, kWeaponColumns.size()>> counts(game.players.size());
  const int32_t events =
      std::min({series_length(killer.event_frags), series_length(killer.event_causes),
                series_length(killer.event_victims)});
  for (int32_t e = 0; e < events; ++e) {
    const int32_t victim = killer.event_victims->elems[e];
    const int32_t cause = killer.event_causes->elems[e];
    if (victim < 0 || static_cast<size_t>(victim) >= counts.size()) continue;
    for (size_t c = 0; c < kWeaponColumns.size(); ++c)
      if (column_counts(kWeaponColumns[c], cause)) counts[static_cast<size_t>(victim)][c] += 1;
  }

  if (colors.head)
    write_fragments(out, "<tr bgcolor=\"", colors.head->c_str(), "\">");
  else
    write_text(out, "<tr>\n");
  write_text(out, "<td> </td>");
  for (size_t c = 0; c < kWeaponColumns.size(); ++c)
    if (column_shown[c])
      write_fragments(out, "<td align=center>", cause_label(kWeaponColumns[c].cause), "</td>");
  write_text(out, "</tr>\n");

  for (int position : shown) {
    const GamePlayer& victim = player_at(game, position);
    const std::optional<std::string>& color = player_team_color(victim, colors);
    if (color)
      write_fragments(out, "<tr bgcolor=\"", color->c_str(), "\">\n");
    else
      write_text(out, "<tr>\n");
    if (colors.head)
      write_fragments(out, "<td bgcolor=\"", colors.head->c_str(), "\" align=right>");
    else
      write_text(out, "<td align=right>");
    write_rendered_name(out, name_of(victim), fun_colors);
    write_text(out, "</td>");
    FragmentBuffer row(out);  // the row's cells, written together
    for (size_t c = 0; c < kWeaponColumns.size(); ++c)
      if (column_shown[c])
        write_fragments(row, "<td align=center>", counts[static_cast<size_t>(position)][c],
                        "</td>");
    write_fragments(row, "</tr>");
  }
}
