/*
 * Checks that buffering standard error loses nothing when a fatal error ends the run: the child
 * process writes more warning lines than the buffer holds, then calls on_memory_exhausted, and the
 * file standing in for standard error must hold every line followed by the whole message.
 */
#include "runtime/console_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "runtime/fatal_error.h"
#include "testing/temp_dir.h"

namespace {

TEST(ConsoleBufferDeathTest, AFatalErrorWritesEveryBufferedLineAndItsWholeMessage) {
  testing_support::TempDir dir;
  const std::string console = (dir.path() / "console.txt").string();
  // More warnings than the buffer holds, then a fatal error while the buffer is part full.
  std::string expected;
  // Each line is about 45 bytes, so 3000 of them come to well over twice the 65536-byte console
  // buffer: the buffer fills and flushes on its own, then is left part full when the fatal error
  // comes.
  for (int i = 0; i < 3000; ++i)
    expected += "  LOG : line without time stamp skipped : " + std::to_string(i) + "\n";
  expected += "Malloc failed\n";
  // The child points descriptor 2 at the file before buffering, so the death test's own output
  // check gets nothing and the empty pattern is enough; status 255 is fatal_error's exit(-1).
  EXPECT_EXIT(
      {
        int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
        buffer_console();
        for (int i = 0; i < 3000; ++i)
          std::fprintf(stderr, "  LOG : line without time stamp skipped : %i\n", i);
        on_memory_exhausted();
      },
      testing::ExitedWithCode(255), "");
  // The file is read after the child has ended, so it holds exactly what the flushes wrote, in
  // order.
  EXPECT_EQ(testing_support::read_file(console), expected);
}

}  // namespace
