#pragma once
// Accuracy from the Weapon_Stats figures of the OSP mod: the share of a weapon's shots that
// hit, in percent. The gauntlet fires no shots (OSP counts only its hits), so it has hits
// but no accuracy, and the accuracy over all weapons leaves it out.

#include <optional>

#include "log/game.h"

// Hits per shot of weapon (a row of kStatWeaponTable) in percent, or none when it fired
// no shot.
std::optional<double> weapon_accuracy(const WeaponStats& stats, int weapon);

// Hits per shot of every weapon but the gauntlet together, in percent, or none when they
// fired no shot.
std::optional<double> overall_accuracy(const WeaponStats& stats);

// True when the figures hold a shot or a hit of weapon.
bool weapon_used(const WeaponStats& stats, int weapon);

// The sums of the figures of the game's entries that have them, or none when none has.
std::optional<WeaponStats> game_weapon_stats(const Game& game);
