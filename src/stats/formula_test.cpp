/*
 * Tests the effectiveness formula. It covers values of compiled formulas for worked players, the
 * console lines written while compiling and evaluating, and the postfix stack a formula compiles
 * to. It also checks that unknown tokens are skipped, that long literals and long chains of
 * operators work, and that the formula check names each meaningless formula with its place.
 */
#include "stats/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Builds a game player record with the six counters a formula reads, given in the order F D K S T
// t.
GamePlayer player(int frags, int deaths, int kills, int suicides, int team_kills, int play_time) {
  GamePlayer p;
  p.frags = frags;
  p.deaths = deaths;
  p.kills = kills;
  p.suicides = suicides;
  p.team_kills = team_kills;
  p.play_time = play_time;
  return p;
}

TEST(Formula, WorkedExamples) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* formula;
    GamePlayer p;
    double expected;  // NaN: not-a-number expected
    const char* console;
  };
  // Worked cases: with no precedence, F-D-S is 10-(4-1) = 7 and F/2-D is 10/(2-4) = -5. "-F" lacks
  // a left operand, so it gives -100-10 = -110. "F D" leaves D on top, giving 4. "f" and "x y"
  // compile to nothing, so they give -100. "1.2.3" is read by strtod as 1.2, and "5." as 5. F/t
  // with no time gives infinity, or NaN for 0/0.
  const Case cases[] = {
      {"F-((D/2)+(S))", player(10, 4, 0, 1, 0, 0), 7.0, ""},
      {"F-D-S", player(10, 4, 0, 1, 0, 0), 7.0, ""},
      {"(F-D)-S", player(10, 4, 0, 1, 0, 0), 5.0, ""},
      {"F/2-D", player(10, 4, 0, 0, 0, 0), -5.0, ""},
      {"F-D/2", player(10, 4, 0, 0, 0, 0), 8.0, ""},
      {"(F-D)/2", player(10, 4, 0, 0, 0, 0), 3.0, ""},
      {"F/t", player(5, 0, 0, 0, 0, 0), inf, ""},
      {"F/t", player(-5, 0, 0, 0, 0, 0), -inf, ""},
      {"F/t", player(0, 0, 0, 0, 0, 0), std::nan(""), ""},
      {"", player(10, 0, 0, 0, 0, 0), -100.0, ""},
      {"f", player(10, 0, 0, 0, 0, 0), -100.0, ""},
      {"x y", player(10, 0, 0, 0, 0, 0), -100.0, ""},
      {"-F", player(10, 0, 0, 0, 0, 0), -110.0, ""},
      {"F)", player(10, 0, 0, 0, 0, 0), 10.0, "ERROR in calculation\n"},
      {"F D", player(10, 4, 0, 0, 0, 0), 4.0, ""},
      {"2.5*K", player(0, 0, 4, 0, 0, 0), 10.0, ""},
      {"t/60", player(0, 0, 0, 0, 0, 90), 1.5, ""},
      {"F*(D+K)", player(2, 3, 4, 0, 0, 0), 14.0, ""},
      {"(F+D)*(K+S)", player(2, 3, 4, 1, 0, 0), 25.0, ""},
      {"T+1.2.3", player(0, 0, 0, 0, 2, 0), 3.2, ""},
      {"5.*F", player(3, 0, 0, 0, 0, 0), 15.0, ""},
  };
  for (const Case& c : cases) {
    // Capturing is started per case, so each case's console text is compared alone. Only "F)"
    // writes a line, because its ')' closes no operator.
    CaptureStderr();
    zel_cstack_ptr compiled(formula_compile(c.formula));
    ASSERT_NE(compiled, nullptr) << c.formula;
    // The non-popping evaluation is used, so the compiled stack is left as it was.
    double value = game_player_effectiveness(c.p, compiled.get());
    EXPECT_EQ(GetCapturedStderr(), c.console) << c.formula;
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value)) << c.formula;
    } else {
      EXPECT_DOUBLE_EQ(value, c.expected) << c.formula;
    }
  }
}

TEST(Formula, CompilesToPostfixAndStaysUnchanged) {
  zel_cstack_ptr compiled(formula_compile("F-((D/2)+(S))"));
  std::string postfix;
  for (int32_t i = 0; i < compiled->count; ++i)
    postfix += compiled->elems[i] + std::string(" ");
  // The two ')' move '/' and then '+' to the output, and the end of the text moves the remaining
  // '-'.
  EXPECT_EQ(postfix, "F D 2 / S + - ");
  AllGamesPlayer all;
  all.frags = 10;
  all.deaths = 4;
  all.suicides = 1;
  // Evaluating twice gives the same value, and the count stays at 7, so the evaluation pops
  // nothing.
  EXPECT_DOUBLE_EQ(all_games_player_effectiveness(all, compiled.get()), 7.0);
  EXPECT_DOUBLE_EQ(all_games_player_effectiveness(all, compiled.get()), 7.0);
  EXPECT_EQ(compiled->count, 7);
}

TEST(Formula, UnknownTokensAreSkippedAtEvaluation) {
  zel_cstack_ptr stack(zel_cstack_new(1));
  zel_cstack_push(stack.get(), "F");
  // A token that is neither an operator, a digit nor a variable sits on top. Evaluation reports it
  // and goes on to F below it.
  zel_cstack_push(stack.get(), "?");
  GamePlayer p = player(3, 0, 0, 0, 0, 0);
  CaptureStderr();
  EXPECT_DOUBLE_EQ(formula_eval(stack.get(), p), 3.0);
  EXPECT_EQ(GetCapturedStderr(), "UNKNOWN item on stack : ? !\n");
}

TEST(Formula, LongFormulasAndLiterals) {
  // Number literals keep their first 127 characters.
  std::string literal = "1" + std::string(200, '0');
  // The 201-character literal becomes a single token cut to 127 characters.
  zel_cstack_ptr compiled(formula_compile(literal.c_str()));
  ASSERT_EQ(compiled->count, 1);
  EXPECT_EQ(std::string(compiled->elems[0]).size(), 127u);
  // A formula of many operators evaluates without deep recursion.
  std::string many = "F" + std::string(200000, '+');
  zel_cstack_ptr big(formula_compile(many.c_str()));
  GamePlayer p = player(1, 0, 0, 0, 0, 0);
  // F is the right operand of the innermost '+'. Every other '+' gets -100 for its missing
  // operand, so the value is 1 - 100 * 200000. The pending list stands in for 200000 nested calls.
  EXPECT_DOUBLE_EQ(game_player_effectiveness(p, big.get()), 1.0 - 100.0 * 200000);
}

}  // namespace

TEST(FormulaProblem, MeaninglessFormulasAreNamedWithThePlace) {
  struct Case {
    const char* formula;
    const char* problem;  // null: the formula is valid
  };
  // ".5*F" fails on the point because a number must start with a digit. A tab and the first byte
  // of a UTF-8 letter are shown by their values. In "F-(-D)" the '(' is skipped and '-' is found
  // after the first '-'. In "()+F" the ')' is skipped and '(' is found before the '+'.
  const Case cases[] = {
      {"F-((D/2)+(S))", nullptr},
      {"F-((D/2)+(S)))", nullptr},  // a ')' without its '(' closes the latest operator
      {"F)", nullptr},
      {"(F-D)/2", nullptr},
      {"F - D / 2", nullptr},
      {"2.5*K", nullptr},
      {"5.*F", nullptr},
      {"T+1.2.3", nullptr},
      {"t/60", nullptr},
      {"(F+D)*(K+S)", nullptr},
      {"F D", nullptr},
      {"", "it is empty"},
      {"   ", "it is empty"},
      {"X",
       "'X' at character 1 is not a variable (F D K S T t), a number, an operator or a bracket"},
      {"F-d",
       "'d' at character 3 is not a variable (F D K S T t), a number, an operator or a bracket"},
      {".5*F",
       "'.' at character 1 is not a variable (F D K S T t), a number, an operator or a bracket"},
      {"F\tD",
       "byte 0x09 at character 2 is not a variable (F D K S T t), a number, an operator or "
       "a bracket"},
      {"F+\xC3\xA9",
       "byte 0xC3 at character 3 is not a variable (F D K S T t), a number, an "
       "operator or a bracket"},
      {"F-(D", "'(' at character 3 is never closed"},
      {"((F)", "'(' at character 1 is never closed"},
      {"F+", "'+' at character 2 has no operand after it"},
      {"2**D", "'*' at character 2 has no operand after it"},
      {"-F", "'-' at character 1 has no operand before it"},
      {"F-(-D)", "'-' at character 2 has no operand after it"},
      {"()+F", "'+' at character 3 has no operand before it"},
      {"F*()", "'*' at character 2 has no operand after it"},
      {"F/ ", "'/' at character 2 has no operand after it"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = formula_problem(c.formula);
    if (c.problem) {
      // value_or gives a readable text when a formula that should fail passes.
      EXPECT_EQ(problem.value_or("(valid)"), c.problem) << c.formula;
    } else {
      // gtest streams the message only on failure, so *problem is read only when a problem is
      // present.
      EXPECT_FALSE(problem) << c.formula << ": " << *problem;
    }
  }
}
