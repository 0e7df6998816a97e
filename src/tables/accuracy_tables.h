#pragma once
// The tables of the OSP mod's Weapon_Stats figures: a player's shots, hits and accuracy by
// weapon, and a game's players with their accuracy by weapon and their damage. The
// writers emit rows and cells; the template supplies the table around the tag.
// Accuracies are written with one decimal ("40.9%"); a weapon with hits but no shots (the
// gauntlet) shows its hits and no accuracy.

#include <cstdio>

#include "log/game.h"
#include "tables/table_colors.h"

// A head row (in colors.head) "Weapon, Shots, Hits, Accuracy" and a row per weapon the
// figures show a shot or a hit of (every weapon with show_all), in the game's weapon
// order: <tr><td align=left>Rocket Launcher</td><td align=center>44</td>
// <td align=center>18</td><td align=center>40.9%</td></tr>. Without figures (null) only the
// head row.
void write_weapon_accuracy(std::FILE* out, const WeaponStats* stats, const TableColors& colors,
                           bool show_all);

// A head row (in colors.head) "Name, Acc., one column per weapon, Given, Recvd, Armor,
// Health" and a row per player of the game with figures, in ranking order (players of a
// tournament who only waited left out), in their team colours in team games and in
// colors.neutral otherwise, as the ranking's rows. Acc. is the accuracy of every weapon but
// the gauntlet; the weapons are those any of the rows shot or hit with (all nine with
// show_all), a cell empty where the player used none of it. Then the damage given and
// received, the armour and the health taken. fun_colors: names with their colour codes as
// fonts. A game without figures writes only the head row.
void write_game_accuracy(std::FILE* out, const Game& game, const TableColors& colors, bool show_all,
                         bool fun_colors);
