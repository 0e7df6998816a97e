/*
 * Sums career figures by player name, either one game at a time or one career list into another.
 * The wins of a game come from its outcome.
 */
#include "stats/careers.h"

#include "stats/game_outcome.h"

void careers_add_game(Careers& careers, const Game& game) {
  const GameOutcome outcome = game_outcome(game);
  for (size_t i = 0; i < game.players.size(); ++i) {
    const GamePlayer& p = *game.players[i];
    // Entries without a name are skipped, so they never get a career.
    if (!p.name) continue;
    CareerFigures& c = careers[*p.name];
    c.games += 1;
    c.frags += p.frags;
    c.kills += p.kills;
    c.deaths += p.deaths;
    c.play_time += p.play_time;
    // An entry wins as the outcome's single winner at its own position, or when team_slot of its
    // team is the winning team. A draw or no winner gives no wins.
    const bool won =
        (outcome.kind == GameOutcome::kPlayer && outcome.player == static_cast<int>(i)) ||
        (outcome.kind == GameOutcome::kTeam && team_slot(p.team) == outcome.team);
    if (won) c.wins += 1;
  }
}

void careers_add(Careers& into, const Careers& from) {
  for (const auto& [name, f] : from) {
    CareerFigures& c = into[name];
    c.games += f.games;
    c.frags += f.frags;
    c.kills += f.kills;
    c.deaths += f.deaths;
    c.play_time += f.play_time;
    c.wins += f.wins;
  }
}
