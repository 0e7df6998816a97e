#include "log/log_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "log/log_reader.h"
#include "testing/temp_dir.h"

namespace {

// Everything the stream of the files yields.
std::string all_bytes(const LogFiles& files) {
  std::string bytes;
  char buffer[7];  // small, so that reads end inside the files as well as at their ends
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, files.stream())) > 0)
    bytes.append(buffer, got);
  EXPECT_FALSE(std::ferror(files.stream()));
  return bytes;
}

TEST(LogFiles, ReadsTheFilesInOrderAsIfConcatenated) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> contents;
  };
  const Case cases[] = {
      {"one file", {"  0:00 InitGame: \\mapname\\q3dm1\n"}},
      {"a rotated pair", {"  0:00 InitGame:\n  0:01 Kill: 1 2 3: a", " killed b\n  0:02 Exit:\n"}},
      {"empty files between", {"", "abc", "", "", "def\n", ""}},
      {"a large file", {std::string(300000, 'x') + "\n", std::string(70000, 'y')}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    std::string concatenated;
    for (size_t i = 0; i < c.contents.size(); ++i) {
      paths.push_back(dir.write("log" + std::to_string(i), c.contents[i]));
      concatenated += c.contents[i];
    }
    LogFiles files(paths);
    ASSERT_NE(files.stream(), nullptr) << c.name;
    EXPECT_EQ(all_bytes(files), concatenated) << c.name;
    EXPECT_TRUE(files.failures().empty()) << c.name;
    EXPECT_EQ(files.opened(), paths) << c.name;
  }
}

// Each log opened tells which file it is (its device and inode, as stat gives them) and
// where its bytes lie among those of all: its start, its size and its first bytes.
TEST(LogFiles, WhatWasReadOfEachFile) {
  testing_support::TempDir dir;
  const std::vector<std::string> contents = {std::string(3000, 'a'), "", "bc\n",
                                             std::string(1500, 'd')};
  std::vector<std::string> paths;
  for (size_t i = 0; i < contents.size(); ++i)
    paths.push_back(dir.write("log" + std::to_string(i), contents[i]));
  LogFiles files(paths);
  ASSERT_EQ(files.reads().size(), contents.size());
  EXPECT_EQ(files.reads()[0].size, 0u) << "nothing read yet";
  all_bytes(files);
  uint64_t start = 0;
  for (size_t i = 0; i < contents.size(); ++i) {
    const LogFiles::Read& read = files.reads()[i];
    struct stat info;
    ASSERT_EQ(stat(paths[i].c_str(), &info), 0);
    EXPECT_EQ(read.path, paths[i]);
    EXPECT_EQ(read.device, info.st_dev) << i;
    EXPECT_EQ(read.inode, info.st_ino) << i;
    EXPECT_EQ(read.start, start) << i;
    EXPECT_EQ(read.size, contents[i].size()) << i;
    EXPECT_EQ(read.head, contents[i].substr(0, LogFiles::kHeadSize)) << i;
    start += contents[i].size();
  }
}

// A log read from a later offset gives its bytes from there, in its place among the others,
// and one left out none;
// its first bytes and any of its bytes stay at hand, also once the stream is past it.
TEST(LogFiles, ALogReadFromAnOffset) {
  testing_support::TempDir dir;
  const std::string first = "0123456789", second = "abcdefghij", third = "ABC";
  LogFiles files({dir.write("a", first), dir.write("b", second), dir.write("c", third),
                  dir.write("d", "left out")});
  ASSERT_TRUE(files.start_at(1, 4));
  ASSERT_TRUE(files.leave_out(3));
  EXPECT_FALSE(files.start_at(7, 0)) << "no such log";
  EXPECT_EQ(all_bytes(files), first + "efghij" + third);
  EXPECT_FALSE(files.start_at(0, 2)) << "too late: the stream has read it";
  const auto& reads = files.reads();
  EXPECT_EQ(reads[1].from, 4u);
  EXPECT_EQ(reads[1].start, 10u);
  EXPECT_EQ(reads[1].size, 6u);
  EXPECT_EQ(reads[2].start, 16u);
  EXPECT_EQ(reads[1].head, second) << "its first bytes, though they were not read";
  EXPECT_EQ(files.bytes_at(1, 2, 3), "cde");
  EXPECT_EQ(files.bytes_at(0, 8, 5), "89") << "cut at its end";
  EXPECT_EQ(reads[3].size, 0u);
  EXPECT_TRUE(files.failures().empty());
  EXPECT_EQ(files.bytes_at(4, 0, 5), "") << "no such log";
}

TEST(LogFiles, ALineAcrossTwoFilesIsOneLine) {
  testing_support::TempDir dir;
  LogFiles files({dir.write("games.log.1", "  0:00 Ini"), dir.write("games.log", "tGame: x\n")});
  LogReader reader(files.stream());
  std::optional<std::string_view> line = reader.read_log_line();
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "  0:00 InitGame: x");
  EXPECT_FALSE(reader.read_log_line());
  EXPECT_EQ(reader.read_error(), 0);
}

TEST(LogFiles, LogsThatCannotBeOpenedOrReadAreNotedAndTheOthersRead) {
  testing_support::TempDir dir;
  const std::string first = dir.write("first.log", "one\n");
  const std::string absent = (dir.path() / "absent.log").string();
  const std::string folder = dir.path().string();
  const std::string last = dir.write("last.log", "two\n");
  LogFiles files({first, absent, folder, last});
  ASSERT_EQ(files.failures().size(), 1u) << "opening fails for the absent file only";
  EXPECT_EQ(files.failures()[0].path, absent);
  EXPECT_EQ(files.failures()[0].error, ENOENT);
  EXPECT_TRUE(files.failures()[0].opening);
  EXPECT_EQ(files.opened(), (std::vector<std::string>{first, folder, last}));

  EXPECT_EQ(all_bytes(files), "one\ntwo\n");
  ASSERT_EQ(files.failures().size(), 2u) << "the folder cannot be read";
  EXPECT_EQ(files.failures()[1].path, folder);
  EXPECT_EQ(files.failures()[1].error, EISDIR);
  EXPECT_STREQ(files.failures()[1].reason(), "Is a directory");
  EXPECT_FALSE(files.failures()[1].opening);
}

// A log cut short while it is read (logrotate's copytruncate during the run) would end
// the reading early without a word, as if its end had come: it is noted, with its own
// reason, and the next log is read on.
TEST(LogFiles, ALogThatShrinksWhileItIsReadIsNoted) {
  testing_support::TempDir dir;
  const std::string rotated = dir.write("games.log", "0123456789");
  const std::string next = dir.write("next.log", "next\n");
  LogFiles files({rotated, next});
  char buffer[4];
  ASSERT_EQ(files.read(buffer, sizeof buffer), 4u);
  ASSERT_EQ(truncate(rotated.c_str(), 2), 0);  // the rotation empties it, a line comes
  ASSERT_EQ(files.read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "next");
  ASSERT_EQ(files.failures().size(), 1u);
  EXPECT_EQ(files.failures()[0].path, rotated);
  EXPECT_FALSE(files.failures()[0].opening);
  EXPECT_STREQ(files.failures()[0].reason(), "the file shrank while it was read");

  // A log that grows while it is read is read on.
  LogFiles growing({dir.write("growing.log", "0123")});
  ASSERT_EQ(growing.read(buffer, sizeof buffer), 4u);
  dir.write("growing.log", "012345");
  EXPECT_EQ(growing.read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(growing.read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(growing.failures().empty());
}

TEST(LogFiles, NoStreamWhenNothingOpens) {
  testing_support::TempDir dir;
  LogFiles files({(dir.path() / "a").string(), (dir.path() / "b").string()});
  EXPECT_EQ(files.stream(), nullptr);
  EXPECT_EQ(files.failures().size(), 2u);
  EXPECT_TRUE(files.opened().empty());
}

}  // namespace
