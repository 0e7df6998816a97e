#pragma once
// The figures derived from the counted ones: the two of a player that are set after the
// whole log is read (the effectiveness from the formula and the average lifetime, seconds
// of play per death), and the frags per hour that the tables compute as they write.

#include "log/game.h"
#include "stats/all_games.h"
#include "tools/zel_cstack.h"

// Sets effectiveness and avg_lifetime of the record.
void derive_player_figures(GamePlayer& player, const zel_cstack* formula);
void derive_player_figures(AllGamesPlayer& player, const zel_cstack* formula);

// Frags per hour: 3600.0 / seconds * frags, of a player's play time or of a game's
// duration. 0 for no time at all, so that no page shows an infinite figure.
double frags_per_hour(int32_t seconds, int32_t frags);
