/*
 * Writes the table rows of a player's own page: their totals row with a place by frags, their
 * career figures, and one row per game they played in. PlayersGames indexes, for each name, the
 * games of a list and that name's entries in each game, in ranking order. write_own_games uses a
 * shared index when one is given and otherwise builds one for the call. Each game row also queues
 * the game page and the player's page for each of their entries, so the rows and the queued pages
 * stay in step.
 */
#include "tables/own_player_tables.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stats/game_outcome.h"
#include "stats/ranking.h"
#include "tables/all_games_tables.h"
#include "tables/duration_text.h"
#include "tables/player_ranking.h"

namespace {

// The place (from 1) of the player at position among all players by frags: those with
// more frags, and those with as many who appeared earlier, come before.
int frags_place(const AllGames& totals, int position) {
  // position must be in range, which write_own_totals checks before calling. The player never
  // counts against themselves, because neither test holds when i equals position. With frags 5, 9,
  // 5, 2 and position 2, the 9 and the earlier 5 come before: place 3.
  const AllGamesPlayer& me = *totals.players[static_cast<size_t>(position)];
  int place = 1;
  for (size_t i = 0; i < totals.players.size(); ++i) {
    const AllGamesPlayer& other = *totals.players[i];
    if (other.frags > me.frags || (other.frags == me.frags && i < static_cast<size_t>(position)))
      ++place;
  }
  return place;
}

using Entry = PlayersGames::Entry;

void write_game_row(std::FILE* out, const Game& game, const std::vector<Entry>& entries,
                    PageQueue& queue, const TableColors& colors, const GameListOptions& options) {
  // The constructor pushes an entry whenever it creates an InGame, so entries is never empty.
  // Entries go in ranking order, so front() is the best placed entry and its figures fill the row.
  const Entry& entry = entries.front();
  const GamePlayer& p = *game.players[static_cast<size_t>(entry.position)];
  open_game_list_row(out, player_team_color(p, colors));
  write_game_cells(out, game, options);
  // place counts from 0 in the ranking and is shown from 1.
  std::fprintf(out, "<td align=center>%i of %i</td>", entry.place + 1, ranked_player_count(game));
  std::fprintf(out, "<td align=center>%i</td><td align=center>%i</td><td align=center>%i</td>",
               p.frags, p.kills, p.deaths);
  std::fprintf(out, "<td align=left><a href=\"%s\">Details</a>",
               game_player_page_name(game.index, entry.place).c_str());
  for (size_t k = 1; k < entries.size(); ++k) {
    std::fprintf(out, ", <a href=\"%s\">entry %zu</a>",
                 game_player_page_name(game.index, entries[k].place).c_str(), k + 1);
  }
  std::fprintf(out, "</td></tr>\n");
  // The game page is queued first, then each entry's player page in ranking order.
  queue_game_page(queue, game.index);
  for (const Entry& e : entries)
    queue_game_player_page(queue, game.index, e.place, e.position);
}

}  // namespace

void write_own_totals(std::FILE* out, const AllGames& totals, int position,
                      const TableColors& colors, bool fun_colors) {
  open_game_list_row(out, colors.head);
  std::fprintf(out, "<th>Place</th>");
  write_all_players_head_cells(out);
  std::fprintf(out, "</tr>\n");
  // With a position out of range, the table holds only the head row.
  if (position < 0 || static_cast<size_t>(position) >= totals.players.size()) return;
  std::fprintf(out, "<tr><td align=center>%i of %zu</td>", frags_place(totals, position),
               totals.players.size());
  write_all_players_cells(out, *totals.players[static_cast<size_t>(position)], nullptr, fun_colors);
  std::fprintf(out, "</tr>\n");
}

namespace {

void write_career_row(std::FILE* out, const char* label, const CareerFigures* figures) {
  // A null pointer gives a default CareerFigures, so the row still has every cell.
  const CareerFigures f = figures ? *figures : CareerFigures();
  std::fprintf(out, "<tr><td align=left>%s</td>", label);
  std::fprintf(out, "<td align=center>%lld</td>", static_cast<long long>(f.games));
  std::fprintf(out, "<td align=center>%lld</td>", static_cast<long long>(f.frags));
  std::fprintf(out, "<td align=center>%lld</td>", static_cast<long long>(f.kills));
  std::fprintf(out, "<td align=center>%lld</td>", static_cast<long long>(f.deaths));
  std::fprintf(out, "<td align=center>%s</td>", career_time_text(f.play_time).c_str());
  std::fprintf(out, "<td align=center>%lld</td></tr>\n", static_cast<long long>(f.wins));
}

}  // namespace

std::string career_time_text(int64_t seconds) {
  // Negative spans are shown as zero.
  if (seconds < 0) seconds = 0;
  // duration_text takes 32-bit spans; a career may be longer (68 years of play are not).
  if (seconds <= INT32_MAX) return duration_text(static_cast<int32_t>(seconds));
  // This branch is reached only past INT32_MAX: 2147483648 seconds gives 596523 hours, 14 minutes
  // and 8 seconds, printed as "596523:14:08".
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

void write_own_career(std::FILE* out, const CareerFigures* shown, const CareerFigures* history,
                      const TableColors& colors) {
  open_game_list_row(out, colors.head);
  std::fprintf(out,
               "<th></th><th>Games</th><th>Frags</th><th>Kills</th><th>Deaths</th>"
               "<th>Time</th><th>Wins</th></tr>\n");
  write_career_row(out, "These games", shown);
  write_career_row(out, "Career", history);
}

PlayersGames::PlayersGames(const GameList& games) {
  for (size_t i = 0; i < games.size(); ++i) {
    const Game& game = *games[i];
    const std::vector<int> order = rank_by_frags(game);
    for (size_t j = 0; j < order.size(); ++j) {
      const GamePlayer& p = *game.players[static_cast<size_t>(order[j])];
      // Nameless players and a tournament's waiting players get no entries, but j still counts
      // them. That keeps places the same as those write_player_ranking uses for its page names.
      if (!p.name || is_waiting_player(game, p)) continue;
      // The key is a view of the game's own name, so the games must outlive this index.
      std::vector<InGame>& games_of_name = by_name_[*p.name];
      // A name's entries in one game come in a single run of j, so comparing with the last InGame
      // groups them under one game. Games are added in list order, earliest first.
      if (games_of_name.empty() || games_of_name.back().game != static_cast<int>(i))
        games_of_name.push_back({static_cast<int>(i), {}});
      games_of_name.back().entries.push_back({static_cast<int>(j), order[j]});
    }
  }
}

const std::vector<PlayersGames::InGame>* PlayersGames::of(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : &found->second;
}

void write_own_games(std::FILE* out, const GameList& games, const char* name, PageQueue& queue,
                     const TableColors& colors, const GameListOptions& options,
                     const PlayersGames* players_games) {
  open_game_list_row(out, colors.head);
  write_game_head_cells(out, options);
  std::fprintf(
      out, "<th>Place</th><th>Frags</th><th>Kills</th><th>Deaths</th><th>Player page</th></tr>\n");
  if (!name) return;
  std::optional<PlayersGames> found_now;
  // found_now lives until the function ends, which keeps the index that players_games points to
  // alive.
  if (!players_games) players_games = &found_now.emplace(games);
  const std::vector<PlayersGames::InGame>* in_games = players_games->of(name);
  if (!in_games) return;
  const auto row = [&](const PlayersGames::InGame& in) {
    write_game_row(out, *games[static_cast<size_t>(in.game)], in.entries, queue, colors, options);
  };
  // InGame lists follow list order, so newest first walks them backwards.
  if (options.newest_first) {
    std::for_each(in_games->rbegin(), in_games->rend(), row);
  } else {
    std::for_each(in_games->begin(), in_games->end(), row);
  }
}
