#include "stats/formula.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Number literals keep at most this many characters; the digits beyond are skipped.
constexpr size_t kNumberLimit = 127;

bool is_operator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Moves the top of `from` onto `to`.
void move_top(zel_cstack* from, zel_cstack* to) {
  zel_cstack_string op(zel_cstack_pop(from));
  if (op) zel_cstack_push(to, op.get());
}

template <typename Player>
double variable_value(char letter, const Player& p) {
  switch (letter) {
    case 'F':
      return p.frags;
    case 'D':
      return p.deaths;
    case 'K':
      return p.kills;
    case 'S':
      return p.suicides;
    case 'T':
      return p.team_kills;
    default:
      return p.play_time;  // 't'
  }
}

double apply(char op, double left, double right) {
  switch (op) {
    case '+':
      return left + right;
    case '-':
      return left - right;
    case '*':
      return left * right;
    default:
      return left / right;
  }
}

// Evaluates from the top of the stack: an operator takes its right operand first, then
// its left one, each the value of the tokens below it. The operators waiting for operands
// are kept in a list rather than on the call stack, so that a formula of any length is
// evaluated without running out of stack.
template <typename Player>
double eval(zel_cstack* formula, const Player& p) {
  struct Pending {
    char op;
    bool has_right;
    double right;
  };
  std::vector<Pending> pending;
  for (;;) {
    double value;
    if (formula->count == 0) {
      value = -100.0;
    } else {
      zel_cstack_string token(zel_cstack_pop(formula));
      const char first = token.get()[0];
      if (is_operator(first)) {
        pending.push_back({first, false, 0.0});
        continue;
      }
      if (is_digit(first)) {
        value = std::strtod(token.get(), nullptr);
      } else if (formula_is_variable(first)) {
        value = variable_value(first, p);
      } else {
        std::fprintf(stderr, "UNKNOWN item on stack : %s !\n", token.get());
        continue;
      }
    }
    while (!pending.empty() && pending.back().has_right) {
      value = apply(pending.back().op, value, pending.back().right);
      pending.pop_back();
    }
    if (pending.empty()) return value;
    pending.back().has_right = true;
    pending.back().right = value;
  }
}

template <typename Player>
double effectiveness(const Player& p, const zel_cstack* formula) {
  zel_cstack_ptr copy(zel_cstack_copy(formula));
  if (!copy) return -100.0;
  return eval(copy.get(), p);
}

}  // namespace

int formula_is_variable(char c) {
  return c == 'D' || c == 'F' || c == 'K' || c == 'S' || c == 'T' || c == 't' ? 1 : 0;
}

zel_cstack_ptr formula_compile(const char* text) {
  zel_cstack_ptr output(zel_cstack_new(1));
  zel_cstack_ptr operators(zel_cstack_new(1));
  if (!output || !operators) return nullptr;
  const std::string formula = text ? text : "";
  for (size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (c == ')') {
      if (operators->count > 0) {
        move_top(operators.get(), output.get());
      } else {
        std::fprintf(stderr, "ERROR in calculation\n");
      }
    } else if (is_operator(c)) {
      zel_cstack_push_char(operators.get(), c);
    } else if (formula_is_variable(c)) {
      zel_cstack_push_char(output.get(), c);
    } else if (is_digit(c)) {
      size_t end = i;
      while (end < formula.size() && (is_digit(formula[end]) || formula[end] == '.'))
        ++end;
      std::string number = formula.substr(i, std::min(end - i, kNumberLimit));
      zel_cstack_push(output.get(), number.c_str());
      i = end - 1;
    }
  }
  while (operators->count > 0)
    move_top(operators.get(), output.get());
  return output;
}

double formula_eval(zel_cstack* formula, const GamePlayer& player) {
  return eval(formula, player);
}

double formula_eval(zel_cstack* formula, const AllGamesPlayer& player) {
  return eval(formula, player);
}

double game_player_effectiveness(const GamePlayer& player, const zel_cstack* formula) {
  return effectiveness(player, formula);
}

double all_games_player_effectiveness(const AllGamesPlayer& player, const zel_cstack* formula) {
  return effectiveness(player, formula);
}
