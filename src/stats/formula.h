#pragma once
// The effectiveness formula: a tiny arithmetic language over six counters of a player,
// compiled once into a stack of tokens in postfix order and evaluated for every player.
//
// Variables: F frags, D deaths, K kills, S suicides, T team kills, t seconds played.
// Operators + - * / have no precedence: a op1 b op2 c means a op1 (b op2 c); a ')' moves
// the most recent pending operator to the output; '(' and every other character is
// skipped. A missing operand counts as -100.

#include "stats/all_games.h"
#include "tools/zel_cstack.h"

// 1 for D, F, K, S, T and t; 0 otherwise.
int formula_is_variable(char c);

// The compiled formula (owned by the caller), or null when memory for it cannot be had.
zel_cstack_ptr formula_compile(const char* text);

// Evaluates a compiled formula over a record, popping the stack as it goes.
double formula_eval(zel_cstack* formula, const GamePlayer& player);
double formula_eval(zel_cstack* formula, const AllGamesPlayer& player);

// The formula's value for a record; the compiled formula is left unchanged.
double game_player_effectiveness(const GamePlayer& player, const zel_cstack* formula);
double all_games_player_effectiveness(const AllGamesPlayer& player, const zel_cstack* formula);
