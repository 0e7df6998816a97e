#pragma once
// The two figures of a player that are derived after the whole log is read: the
// effectiveness from the formula and the average lifetime (seconds of play per death).

#include "log/game.h"
#include "stats/all_games.h"
#include "tools/zel_cstack.h"

// Sets effectiveness and avg_lifetime of the record.
void derive_player_figures(GamePlayer& player, const zel_cstack* formula);
void derive_player_figures(AllGamesPlayer& player, const zel_cstack* formula);
