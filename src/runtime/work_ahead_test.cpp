#include "runtime/work_ahead.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <type_traits>

#include "runtime/fatal_error.h"

namespace {

// The new-handler may throw nothing but a std::bad_alloc.
static_assert(std::is_base_of_v<std::bad_alloc, DeferredFatal>);

TEST(WorkAhead, KeepsTheConsoleTheLibrarysMessagesAndAnErrorThatEndsTheRun) {
  std::string text;
  std::optional<std::string> fatal;
  bool ran_on = false;
  std::thread worker([&] {
    WorkAhead work;
    const bool whole = work.run([&] {
      print_console("a line\n");
      zel_report("tools/zel_string: a library message\n");
      fatal_error("ends here %d\n", 7);
      ran_on = true;
    });
    EXPECT_FALSE(whole);
    text = work.take_console();
    fatal = work.fatal();
  });
  worker.join();
  EXPECT_FALSE(ran_on) << "the work stops at the error";
  EXPECT_EQ(text, "a line\ntools/zel_string: a library message\n");
  EXPECT_EQ(fatal, "ends here 7\n");
}

TEST(WorkAhead, MemoryThatCannotBeHadIsKeptAsMallocFailed) {
  // The installed new-handler, called as operator new calls it, and a std::bad_alloc thrown
  // past it (a library's own allocation): both are kept, neither ends the process.
  const std::new_handler before = std::set_new_handler(on_memory_exhausted);
  for (const bool through_handler : {true, false}) {
    WorkAhead work;
    EXPECT_FALSE(work.run([&] {
      if (through_handler) std::get_new_handler()();
      throw std::bad_alloc();
    }));
    EXPECT_EQ(work.fatal(), "Malloc failed\n") << through_handler;
  }
  std::set_new_handler(before);
}

TEST(WorkAheadDeathTest, AtItsTurnTheTextIsPrintedAndTheRunEnds) {
  EXPECT_EXIT(at_turn("before\n", std::string("Malloc failed\n")), testing::ExitedWithCode(255),
              "^before\nMalloc failed\n$");
}

}  // namespace
