/*
 * Writes the game list as table rows: a head row, then one row per game holding its link, optional
 * date, escaped map name, optional type, duration, ranked player count, winner and score. Each row
 * computes the game's outcome once; that outcome picks both the row colour and the winner and
 * score cells. Each row also queues its game's page. write_game_list_table drives the order,
 * forward or newest first.
 */
#include "tables/game_list_table.h"

#include <string>

#include "log/map_names.h"
#include "log/vocabulary.h"
#include "stats/game_outcome.h"
#include "tables/duration_text.h"
#include "tables/game_date_text.h"
#include "tables/html_text.h"

namespace {

// The row colour of a game: its winning team's, else the neutral one.
const std::optional<std::string>& row_color(const GameOutcome& outcome, const TableColors& colors) {
  // Only a team win takes a team colour, and any team other than red gets blue.
  if (outcome.kind == GameOutcome::kTeam)
    return outcome.team == kTeamRed ? colors.red : colors.blue;
  return colors.neutral;
}

void write_winner_and_score(std::FILE* out, const Game& game, const GameOutcome& outcome,
                            bool fun_colors) {
  std::fprintf(out, "<td align=left>");
  switch (outcome.kind) {
    case GameOutcome::kPlayer: {
      // outcome.player indexes game.players; a player without a name is passed on as a null name.
      const auto& name = game.players[static_cast<size_t>(outcome.player)]->name;
      write_rendered_name(out, name ? name->c_str() : nullptr, fun_colors);
      break;
    }
    case GameOutcome::kTeam:
      std::fprintf(out, "%s", outcome.team == kTeamRed ? "Red Team" : "Blue Team");
      break;
    case GameOutcome::kDraw:
      std::fprintf(out, "Draw");
      break;
    case GameOutcome::kNobody:
      break;
  }
  std::fprintf(out, "</td>");
  // The score cell follows the winner. It is empty when nobody ranked, and red:blue for team
  // games, with a note when the figures come from captures or team frags instead of a server
  // score. Otherwise it holds the best frags, which a draw shares.
  if (outcome.kind == GameOutcome::kNobody)
    std::fprintf(out, "<td align=center></td>");
  else if (outcome.team_game && outcome.source == GameOutcome::kCaptures)
    std::fprintf(out, "<td align=center>%i:%i (captures)</td>", outcome.red, outcome.blue);
  else if (outcome.team_game && outcome.source == GameOutcome::kTeamFrags)
    std::fprintf(out, "<td align=center>%i:%i (frags)</td>", outcome.red, outcome.blue);
  else if (outcome.team_game)
    std::fprintf(out, "<td align=center>%i:%i</td>", outcome.red, outcome.blue);
  else
    std::fprintf(out, "<td align=center>%i</td>", outcome.frags);
}

// The row of a game.
void write_game_row(std::FILE* out, const Game& game, PageQueue& queue, const TableColors& colors,
                    const GameListOptions& options, bool fun_colors) {
  // One outcome feeds both the row colour and the winner cells, so the two cannot disagree.
  const GameOutcome outcome = game_outcome(game);
  open_game_list_row(out, row_color(outcome, colors));
  write_game_cells(out, game, options);
  std::fprintf(out, "<td align=center>%s</td>", duration_text(game.duration).c_str());
  std::fprintf(out, "<td align=center>%i</td>", ranked_player_count(game));
  write_winner_and_score(out, game, outcome, fun_colors);
  std::fprintf(out, "</tr>\n");
  // Pages are queued by the game's own number, in the order the rows are written.
  queue_game_page(queue, game.index);
}

}  // namespace

void open_game_list_row(std::FILE* out, const std::optional<std::string>& color) {
  if (color)
    std::fprintf(out, "<tr bgcolor=\"%s\">", color->c_str());
  else
    std::fprintf(out, "<tr>");
}

void write_game_head_cells(std::FILE* out, const GameListOptions& options) {
  std::fprintf(out, "<th>Game</th>");
  if (options.show_date) std::fprintf(out, "<th>Date</th>");
  std::fprintf(out, "<th>Map</th>");
  if (options.show_type) std::fprintf(out, "<th>Type</th>");
}

void write_game_cells(std::FILE* out, const Game& game, const GameListOptions& options) {
  // The link and its label use game.index, which need not match the game's position in games.
  std::fprintf(out, "<td align=left><a href=\"%s\">Game %i</a></td>",
               game_page_name(game.index).c_str(), game.index);
  if (options.show_date) {
    std::fprintf(out, "<td align=left>%s</td>",
                 game.date ? game_date_text(*game.date).c_str() : "");
  }
  // The map name comes from the log: it is written escaped in the place of the "%s".
  std::fprintf(out, "<td align=left>");
  write_html_escaped(out, map_long_name(game.map_name ? game.map_name->c_str() : nullptr));
  std::fprintf(out, "</td>");
  if (options.show_type) {
    const std::string type(game_type_short_name(game.game_type));
    // An empty short name, from a type without one, shows as "?".
    std::fprintf(out, "<td align=center>%s</td>", type.empty() ? "?" : type.c_str());
  }
}

void write_game_list_table(std::FILE* out, const GameList& games, PageQueue& queue,
                           const TableColors& colors, const GameListOptions& options,
                           bool fun_colors) {
  open_game_list_row(out, colors.head);
  write_game_head_cells(out, options);
  std::fprintf(out, "<th>Duration</th><th>Players</th><th>Winner</th><th>Score</th></tr>\n");
  const int count = static_cast<int>(games.size());
  for (int i = 0; i < count; ++i) {
    // With newest_first the rows run backwards: for three games, i = 0, 1, 2 reads positions 2, 1,
    // 0.
    const int position = options.newest_first ? count - 1 - i : i;
    write_game_row(out, *games[static_cast<size_t>(position)], queue, colors, options, fun_colors);
  }
}
