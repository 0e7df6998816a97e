#include "stats/formula.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/console.h"

namespace {

// Number literals keep at most this many characters; the digits beyond are skipped.
constexpr size_t kNumberLimit = 127;

bool is_operator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the number that starts with the digit at position i: its digits and points.
size_t number_end(std::string_view text, size_t i) {
  while (i < text.size() && (is_digit(text[i]) || text[i] == '.'))
    ++i;
  return i;
}

// "'c' at character n" for the character at position i.
std::string at(char c, size_t i) {
  char where[64];
  std::snprintf(where, sizeof where, "'%c' at character %zu", c, i + 1);
  return where;
}

// The nearest character before position i that is neither a blank nor a ')', or '\0'.
char before(std::string_view text, size_t i) {
  while (i > 0) {
    --i;
    if (text[i] != ' ' && text[i] != ')') return text[i];
  }
  return '\0';
}

// The nearest character after position i that is neither a blank nor a '(', or '\0'.
char after(std::string_view text, size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i] != '(') return text[i];
  }
  return '\0';
}

// Whether c ends an operand: a variable, or the last digit or point of a number (a point
// stands nowhere else in a formula that passed the check up to there).
bool ends_operand(char c) {
  return formula_is_variable(c) == 1 || is_digit(c) || c == '.';
}

// Whether c starts an operand: a variable, or the first digit of a number.
bool starts_operand(char c) {
  return formula_is_variable(c) == 1 || is_digit(c);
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
// evaluated without running out of stack. The tokens are read where they lie, from the top
// down as popping gives them (every player of every game is evaluated), from `next` on;
// `next` ends below the last token read.
template <typename Player>
double eval(const zel_cstack* formula, int32_t& next, const Player& p) {
  struct Pending {
    char op;
    bool has_right;
    double right;
  };
  std::vector<Pending> pending;
  for (;;) {
    double value;
    if (next < 0) {
      value = -100.0;
    } else {
      const char* token = formula->elems[next--];
      const char first = token[0];
      if (is_operator(first)) {
        pending.push_back({first, false, 0.0});
        continue;
      }
      if (is_digit(first)) {
        value = std::strtod(token, nullptr);
      } else if (formula_is_variable(first)) {
        value = variable_value(first, p);
      } else {
        std::fprintf(stderr, "UNKNOWN item on stack : %s !\n", token);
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
  if (!formula) return -100.0;
  int32_t next = formula->count - 1;
  return eval(formula, next, p);
}

// Evaluates and pops the tokens read.
template <typename Player>
double eval_popping(zel_cstack* formula, const Player& p) {
  int32_t next = formula->count - 1;
  const double value = eval(formula, next, p);
  while (formula->count > next + 1)
    zel_cstack_string(zel_cstack_pop(formula));
  return value;
}

}  // namespace

int formula_is_variable(char c) {
  return c == 'D' || c == 'F' || c == 'K' || c == 'S' || c == 'T' || c == 't' ? 1 : 0;
}

std::optional<std::string> formula_problem(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return "it is empty";
  // The characters first, so that a stray one is named as such and not as a missing
  // operand; then the operators, then the brackets.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      i = number_end(text, i) - 1;
    } else if (!is_operator(c) && c != '(' && c != ')' && c != ' ' && !formula_is_variable(c)) {
      // A byte that does not print (a control byte, part of a UTF-8 letter) is shown by
      // its value.
      const auto byte = static_cast<unsigned char>(c);
      char what[64];
      if (byte > 32 && byte < 127) {
        std::snprintf(what, sizeof what, "'%c' at character %zu", c, i + 1);
      } else {
        std::snprintf(what, sizeof what, "byte 0x%02X at character %zu", byte, i + 1);
      }
      return std::string(what) +
             " is not a variable (F D K S T t), a number, an operator or a bracket";
    }
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!is_operator(c)) continue;
    if (!ends_operand(before(text, i))) return at(c, i) + " has no operand before it";
    if (!starts_operand(after(text, i))) return at(c, i) + " has no operand after it";
  }
  std::vector<size_t> open;  // positions of the brackets not closed yet
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') open.push_back(i);
    if (text[i] == ')' && !open.empty()) open.pop_back();
  }
  if (!open.empty()) return at('(', open.front()) + " is never closed";
  return std::nullopt;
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
        // No fault (the formula check lets a ')' close nothing), so quiet runs leave it out.
        print_progress("ERROR in calculation\n");
      }
    } else if (is_operator(c)) {
      zel_cstack_push_char(operators.get(), c);
    } else if (formula_is_variable(c)) {
      zel_cstack_push_char(output.get(), c);
    } else if (is_digit(c)) {
      const size_t end = number_end(formula, i);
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
  return eval_popping(formula, player);
}

double formula_eval(zel_cstack* formula, const AllGamesPlayer& player) {
  return eval_popping(formula, player);
}

double game_player_effectiveness(const GamePlayer& player, const zel_cstack* formula) {
  return effectiveness(player, formula);
}

double all_games_player_effectiveness(const AllGamesPlayer& player, const zel_cstack* formula) {
  return effectiveness(player, formula);
}
