#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  EXPECT_TRUE(reader.at_end());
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
  EXPECT_EQ(lines[1], long_line.substr(4096)) << "the 4096th character is lost";
  EXPECT_EQ(lines[1].size(), 904u);

  // A line that fills the buffer is returned even at the end of the file.
  EXPECT_EQ(lines_of(std::string(4096, 'y')).size(), 1u);
  EXPECT_TRUE(lines_of(std::string(4095, 'y')).empty());
}

TEST(LogReader, LinesAcrossBufferRefills) {
  std::string content;
  std::vector<std::string> expected;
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

}  // namespace
