#pragma once
// The effectiveness formula: a tiny arithmetic language over six counters of a player,
// compiled once into a stack of tokens in postfix order and evaluated for every player.
//
// Variables: F frags, D deaths, K kills, S suicides, T team kills, t seconds played.
// Operators + - * / have no precedence: a op1 b op2 c means a op1 (b op2 c); a ')' moves
// the most recent pending operator to the output; '(' and every other character is
// skipped. A missing operand counts as -100.

#include <optional>
#include <string>
#include <string_view>

#include "stats/all_games.h"
#include "tools/zel_cstack.h"

// 1 for D, F, K, S, T and t; 0 otherwise.
int formula_is_variable(char c);

// What makes a formula text mean nothing, and where (characters counted from 1), or none
// for a formula that compiles to a value: a character that is not a variable letter, a
// number, an operator, a bracket or a blank; an opening bracket never closed; an operator
// without an operand on either side ("F+", "2**D", "-F"); an empty text. A ')' without an
// open bracket is no fault: it closes the latest operator ("F-((D/2)+(S)))" is valid).
std::optional<std::string> formula_problem(std::string_view text);

// The compiled formula (owned by the caller), or null when memory for it cannot be had.
zel_cstack_ptr formula_compile(const char* text);

// Evaluates a compiled formula over a record, popping the stack as it goes.
double formula_eval(zel_cstack* formula, const GamePlayer& player);
double formula_eval(zel_cstack* formula, const AllGamesPlayer& player);

// The formula's value for a record; the compiled formula is left unchanged.
double game_player_effectiveness(const GamePlayer& player, const zel_cstack* formula);
double all_games_player_effectiveness(const AllGamesPlayer& player, const zel_cstack* formula);
