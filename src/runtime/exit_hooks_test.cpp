#include "runtime/exit_hooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "runtime/fatal_error.h"

namespace {

// A hook that prints its name when the run ends early.
std::unique_ptr<ExitHook> say(ExitStep step, const char* name) {
  return std::make_unique<ExitHook>(step, [name] { std::fprintf(stderr, "%s\n", name); });
}

// The hooks run by step, whatever order their objects were made in, the newest first
// within a step; a hook whose object is gone does not run.
TEST(ExitHooksDeathTest, RunInTheOrderOfTheirStepsWhenTheRunEndsEarly) {
  EXPECT_EXIT(
      {
        auto page = say(ExitStep::discard_files, "page");
        auto first_pool = say(ExitStep::finish_charts, "first pool");
        auto gone = say(ExitStep::finish_charts, "gone");
        auto second_pool = say(ExitStep::finish_charts, "second pool");
        gone.reset();
        fatal_error("the message\n");
      },
      testing::ExitedWithCode(255), "^the message\nsecond pool\nfirst pool\npage\n$");
}

TEST(ExitHooksDeathTest, AHookThatEndsTheRunAgainStopsTheHooks) {
  EXPECT_EXIT(
      {
        auto later = say(ExitStep::discard_files, "never");
        ExitHook again(ExitStep::finish_charts, [] { fatal_error("again\n"); });
        fatal_error("first\n");
      },
      testing::ExitedWithCode(255), "^first\nagain\n$");
}

TEST(ExitHooks, NoneRunWhileTheRunGoesOn) {
  testing::internal::CaptureStderr();
  { auto hook = say(ExitStep::discard_files, "never"); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
