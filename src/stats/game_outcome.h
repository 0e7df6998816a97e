#pragma once
// Who won a game, as the game list tells it: the best fragger of a free-for-all or a
// tournament, the leading team of a team game (by the server's team score, or where the
// server wrote none, a game cut short, by the flags captured or the team frags), or a draw
// when the best two are level. A game without a ranked player has no winner.

#include <cstdint>

#include "log/game.h"

struct GameOutcome {
  enum Kind { kNobody, kPlayer, kTeam, kDraw };
  Kind kind = kNobody;
  int player = -1;    // kPlayer: the winner's position in game.players
  int team = 0;       // kTeam: kTeamRed or kTeamBlue
  int32_t frags = 0;  // free-for-all and tournament: the best frags (also of a draw)
  int32_t red = 0;    // team games: the red and the blue score
  int32_t blue = 0;
  bool team_game = false;
  // Where the score of a team game comes from: the server's score line, or the counting
  // of a game the server wrote none for.
  enum Source { kServerScore, kCaptures, kTeamFrags };
  Source source = kServerScore;
};

// The outcome of game. In a free-for-all or tournament two players level on the best
// frags are a draw (players of a tournament who only waited take no part); in a team game
// equal team scores are. A team game without the server's score line (it was cut before its
// end) is scored by the flags captured in capture the flag, by the team frags otherwise.
GameOutcome game_outcome(const Game& game);

// The players of game that its ranking lists: all but those of a tournament who only
// waited.
int ranked_player_count(const Game& game);
