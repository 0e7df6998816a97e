#pragma once
// A player's career: games, frags, kills, deaths, time played and wins, summed by player
// name (the key of the all-games totals) over the games of the site or over every game of
// the history. A player's entries in a game count as the totals count them: each entry is
// a game of its own (a player who left and came back has two).

#include <cstdint>
#include <string>
#include <unordered_map>

#include "log/game.h"

struct CareerFigures {
  int64_t games = 0;
  int64_t frags = 0;
  int64_t kills = 0;
  int64_t deaths = 0;
  int64_t play_time = 0;  // seconds
  int64_t wins = 0;       // entries on the winning side: the winner of a free-for-all or a
                          // tournament, the players of the winning team (no one in a draw)
};

using Careers = std::unordered_map<std::string, CareerFigures>;

// Adds the figures of the game's entries that have a name to careers.
void careers_add_game(Careers& careers, const Game& game);

// Adds from to into, name by name.
void careers_add(Careers& into, const Careers& from);

// What a player's page over all games shows beside the totals of the games shown.
struct PlayerCareers {
  Careers shown;    // over the games of the site
  Careers history;  // over every game korvane has kept (the history store, or the logs read)
};
