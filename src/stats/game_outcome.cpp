/*
 * Decides a game's outcome and counts its ranked players. Team games go by a red and a blue score
 * taken from the best source available. Other games go by the first two players in the frag
 * ranking who took part.
 */
#include "stats/game_outcome.h"

#include "stats/ranking.h"

GameOutcome game_outcome(const Game& game) {
  GameOutcome outcome;
  if (is_team_game(game)) {
    outcome.team_game = true;
    // The server's score line comes first. Without it, captures decide capture the flag and team
    // frags decide the rest.
    if (game.has_server_score) {
      outcome.red = game.server_score[kTeamRed];
      outcome.blue = game.server_score[kTeamBlue];
    } else if (is_ctf(game)) {
      outcome.source = GameOutcome::kCaptures;
      outcome.red = game.captures[kTeamRed];
      outcome.blue = game.captures[kTeamBlue];
    } else {
      outcome.source = GameOutcome::kTeamFrags;
      outcome.red = game.team_score[kTeamRed];
      outcome.blue = game.team_score[kTeamBlue];
    }
    if (outcome.red == outcome.blue) {
      outcome.kind = GameOutcome::kDraw;
    } else {
      outcome.kind = GameOutcome::kTeam;
      // Since the scores differ, the larger one wins.
      outcome.team = outcome.red > outcome.blue ? kTeamRed : kTeamBlue;
    }
    return outcome;
  }
  // The ranking's first two players who took part: a draw when they are level.
  int first = -1;
  // The first non-waiting player in ranking order leads. The second only decides whether it is a
  // draw, and then the loop stops, so ties further down never matter.
  for (int position : rank_by_frags(game)) {
    const GamePlayer& p = *game.players[static_cast<size_t>(position)];
    if (is_waiting_player(game, p)) continue;
    if (first < 0) {
      first = position;
      outcome.kind = GameOutcome::kPlayer;
      outcome.player = position;
      outcome.frags = p.frags;
    } else {
      if (p.frags == outcome.frags) {
        outcome.kind = GameOutcome::kDraw;
        // A draw keeps frags as the level best frags, for example 4 when two players have 4 each.
        outcome.player = -1;
      }
      break;
    }
  }
  return outcome;
}

int ranked_player_count(const Game& game) {
  int count = 0;
  for (const auto& p : game.players) {
    if (!is_waiting_player(game, *p)) ++count;
  }
  return count;
}
