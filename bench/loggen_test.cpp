// Runs the built korvane-loggen: the same arguments give the same bytes, and korvane reads
// what it writes with no warnings but those the generator means to provoke.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "testing/temp_dir.h"

namespace {

std::string output_of(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, got);
  pclose(pipe);
  return out;
}

const std::string kArgs =
    " --seed 99 --games 12 --types dm,tdm,ctf,tourney --players 2-9 --bots 40";

TEST(LogGenerator, SameSeedSameBytes) {
  std::string first = output_of(KORVANE_LOGGEN + kArgs);
  std::string second = output_of(KORVANE_LOGGEN + kArgs);
  EXPECT_GT(first.size(), 10000u);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, output_of(std::string(KORVANE_LOGGEN) + " --seed 100 --games 12"));
}

TEST(LogGenerator, KorvaneReadsItWithOnlyTheMeantWarnings) {
  testing_support::TempDir dir;
  std::string log = (dir.path() / "games.log").string();
  output_of(KORVANE_LOGGEN + kArgs + " --drop 20 --cutoff 10 > " + log);
  std::string console = output_of(std::string(KORVANE_BINARY) +
                                  " -a -t " KORVANE_SOURCE_DIR "/testdata/templates/minimal -o " +
                                  (dir.path() / "site").string() + " " + log + " 2>&1");
  // The reading phase warns only where the generator meant it to; the page phase not at all.
  const size_t pages = console.find("  writing HTML-pages and png-images\n");
  ASSERT_NE(pages, std::string::npos) << console;
  EXPECT_EQ(console.find("Unknown", pages), std::string::npos) << console.substr(pages);
  EXPECT_EQ(console.find("ERROR", pages), std::string::npos) << console.substr(pages);
  std::istringstream lines(console.substr(0, pages));
  std::string line;
  const std::regex expected(
      "(( ?[0-9][0-9] )*(Unknown item :  [0-9]+ (item_armor_jacket|weapon_grapplinghook|"
      "item_botroam)|Unknown Key-Word : -)?)|  parsed 12 games, 12 new|  using [0-9]+ MB [0-9]{6} "
      "bytes "
      "of memory|  maps.txt not read: No such file or directory; long map names off");
  while (std::getline(lines, line))
    EXPECT_TRUE(std::regex_match(line, expected)) << line;
  EXPECT_NE(console.find("parsed 12 games"), std::string::npos) << console;
}

}  // namespace
