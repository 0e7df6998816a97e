#include "runtime/fatal_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

namespace {

TEST(FatalErrorDeathTest, PrintsTheWholeMessageAndEndsWithStatus255) {
  EXPECT_EXIT(fatal_error("  UINFO: Unknown client %i\n", 7), testing::ExitedWithCode(255),
              "^  UINFO: Unknown client 7\n$");
}

TEST(FatalErrorDeathTest, TheNewHandlerEndsTheRunWithMallocFailed) {
  // The program installs it; calling the installed handler is what operator new does when
  // memory cannot be had.
  EXPECT_EXIT(
      {
        std::set_new_handler(on_memory_exhausted);
        std::get_new_handler()();
      },
      testing::ExitedWithCode(255), "^Malloc failed\n$");
}

// AddressSanitizer as g++ (__SANITIZE_ADDRESS__) and clang (__has_feature) announce it.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(KORVANE_ADDRESS_SANITIZER)
TEST(FatalErrorDeathTest, AnAllocationThatFailsEndsTheRunWithMallocFailed) {
  // Only without AddressSanitizer, whose operator new reports a failure itself instead of
  // calling the new-handler.
  EXPECT_EXIT(
      {
        std::set_new_handler(on_memory_exhausted);
        volatile size_t huge = static_cast<size_t>(PTRDIFF_MAX) - 4096;
        std::vector<char> block(huge);
        std::printf("%p\n", static_cast<void*>(block.data()));
      },
      testing::ExitedWithCode(255), "^Malloc failed\n$");
}
#endif

}  // namespace
