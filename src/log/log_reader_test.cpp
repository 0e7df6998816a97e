/*
 * Checks LogReader against files written to temporary streams. lines_of reads a whole file and
 * also checks that the reader ended cleanly. Table cases cover which bytes end or start a line.
 * Other cases cover the 4095-character limit, lines that cross buffer refills, unread_line, and
 * reads that fail. The failing reads come from a directory and from a cookie stream whose second
 * read reports EIO.
 */
#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

// Every line the reader returns for the content.
std::vector<std::string> lines_of(const std::string& content) {
  std::FILE* f = std::tmpfile();
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  LogReader reader(f);
  std::vector<std::string> lines;
  while (auto line = reader.read_log_line())
    lines.emplace_back(*line);
  // Each caller expects a clean end: the loop stops only at the end of the file, with no read
  // error recorded.
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(reader.read_error(), 0);
  std::fclose(f);
  return lines;
}

TEST(LogReader, LineRules) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"line feeds", "a\nbc\n", {"a", "bc"}},
      {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
      {"last line without line end is lost", "a\nbc", {"a"}},
      {"blank and control lines", "\n\n\x01\x1f\n a\n", {" a"}},
      {"tab ends a line", "a\tb\n", {"a", "b"}},
      {"bytes 16 to 31 stay",
       "a\x1b"
       "b\n",
       {"a\x1b"
        "b"}},
      {"bytes from 128 up are text", "\xc3\xa9t\xe9\n\xe9\n", {"\xc3\xa9t\xe9", "\xe9"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines_of(c.content), c.lines) << c.name;
}

TEST(LogReader, LongLinesAreSplitAt4095) {
  std::string exact(4095, 'x');
  EXPECT_EQ(lines_of(exact + "\n"), std::vector<std::string>{exact});

  std::string long_line;
  for (int i = 0; i < 5000; ++i)
    long_line += static_cast<char>('a' + i % 26);
  std::vector<std::string> lines = lines_of(long_line + "\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], long_line.substr(0, 4095));
  // The first line takes indexes 0 to 4094 and index 4095 is dropped, so the second line starts at
  // 4096.
  EXPECT_EQ(lines[1], long_line.substr(4096)) << "the 4096th character is lost";
  // 5000 - 4096 = 904 characters remain after the dropped one.
  EXPECT_EQ(lines[1].size(), 904u);

  // A line that fills the buffer is returned even at the end of the file.
  EXPECT_EQ(lines_of(std::string(4096, 'y')).size(), 1u);
  // 4095 bytes without a line end fill fewer than kLineLimit positions, so the unfinished line is
  // not returned; 4096 bytes fill every position and come back as one line.
  EXPECT_TRUE(lines_of(std::string(4095, 'y')).empty());
}

TEST(LogReader, LinesAcrossBufferRefills) {
  std::string content;
  std::vector<std::string> expected;
  // At about 30 bytes a line, 40000 lines make over a megabyte, several times the 256 KiB read
  // buffer, so lines are split across refills.
  for (int i = 0; i < 40000; ++i) {
    expected.push_back(" 1:00 Item: " + std::to_string(i) + " ammo_bullets");
    content += expected.back() + "\n";
  }
  EXPECT_EQ(lines_of(content), expected);
}

TEST(LogReader, UnreadReturnsTheSameLineAgain) {
  std::FILE* f = std::tmpfile();
  std::fputs("first\nsecond\n", f);
  std::rewind(f);
  LogReader reader(f);
  EXPECT_EQ(*reader.read_log_line(), "first");
  reader.unread_line();
  EXPECT_EQ(*reader.read_log_line(), "first");
  EXPECT_EQ(*reader.read_log_line(), "second");
  EXPECT_FALSE(reader.read_log_line().has_value());
  std::fclose(f);
}

TEST(LogReader, AFolderIsAReadErrorNotAnEmptyLog) {
  testing_support::TempDir dir;
  std::FILE* f = std::fopen(dir.path().c_str(), "rb");
  ASSERT_NE(f, nullptr) << "a folder opens for reading";
  LogReader reader(f);
  EXPECT_FALSE(reader.read_log_line().has_value());
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(reader.read_error(), EISDIR);
  std::fclose(f);
}

// A file whose first read gives some lines and an unfinished one, and whose second read
// fails; a third read would give one more line.
struct FailingFile {
  int reads = 0;
};

ssize_t read_failing(void* cookie, char* buffer, size_t size) {
  auto* file = static_cast<FailingFile*>(cookie);
  // The empty chunk is never handed out, because read 1 fails; "third" would come only from read
  // 2.
  const std::string chunks[] = {"first\nsecond\nunfini", "", "third\n"};
  const int read = file->reads++;
  if (read == 1) {
    errno = EIO;
    return -1;
  }
  if (read > 2) return 0;
  const std::string& chunk = chunks[read];
  size_t n = std::min(size, chunk.size());
  std::memcpy(buffer, chunk.data(), n);
  return static_cast<ssize_t>(n);
}

TEST(LogReader, AFailedReadEndsTheLinesAndIsKept) {
  FailingFile failing;
  std::FILE* f = fopencookie(&failing, "rb", {read_failing, nullptr, nullptr, nullptr});
  ASSERT_NE(f, nullptr);
  LogReader reader(f);
  std::vector<std::string> lines;
  while (auto line = reader.read_log_line())
    lines.emplace_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}))
      << "the unfinished line is not returned, and nothing after the failure is read";
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(reader.read_error(), EIO);
  EXPECT_FALSE(reader.read_log_line().has_value());
  // A third call to the cookie would have read "third"; a count of 2 shows the reader stopped
  // reading after the failure.
  EXPECT_EQ(failing.reads, 2);
  std::fclose(f);
}

}  // namespace
