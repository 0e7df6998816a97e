#include "log/log_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

TEST(ParseLogLine, LineGrammar) {
  struct Case {
    const char* line;
    bool parsed;
    int32_t time;
    const char* keyword;
    const char* text;  // null: no text
  };
  const Case cases[] = {
      {" 3:07 Item: 2 weapon_shotgun", true, 187, "Item", " 2 weapon_shotgun"},
      {"10:05 Exit: Fraglimit hit.", true, 605, "Exit", " Fraglimit hit."},
      {" 12:34 Kill: 2 4 7: A killed B", true, 754, "Kill", " 2 4 7: A killed B"},
      {" 12:40 ShutdownGame:", true, 760, "ShutdownGame", nullptr},
      {"  0:00 ------", true, 0, "-", "----"},
      {"  0:00 --", true, 0, "-", nullptr},
      {"981:27 red:8  blue:3", true, 58887, "red", "8  blue:3"},
      {"1:00Exit:", true, 60, "Exit", nullptr},
      // A server up for days has minutes of five digits; keywords and blanks run past the
      // first sixteen bytes.
      {"17017:13 ClientUserinfoChanged: 3 n\\A", true, 17017 * 60 + 13, "ClientUserinfoChanged",
       " 3 n\\A"},
      {"                  9:59 Item: 1 ammo_cells", true, 599, "Item", " 1 ammo_cells"},
      {"  0:00 ------------------------------", true, 0, "-", "----------------------------"},
      // Bytes from 128 up in a damaged stamp count by their unsigned value (0xA0 is 160,
      // 112 above '0'), the same on every machine.
      {"\xA0"
       "1:00 Kill: 1 2 3",
       true, (112 * 10 + 1) * 60, "Kill", " 1 2 3"},
      {" 1:\xB0"
       "0 Exit: x",
       true, 60 + 128 * 10, "Exit", " x"},
      // OSP: seconds and tenths, the tenths left out.
      {"334.8 Weapon_Stats: 0 Gauntlet:0:8:0:0", true, 334, "Weapon_Stats", " 0 Gauntlet:0:8:0:0"},
      {"20.8 Kill: 6 7 3: BOLEK killed darkside by MOD_MACHINEGUN 5", true, 20, "Kill",
       " 6 7 3: BOLEK killed darkside by MOD_MACHINEGUN 5"},
      {"0.0 Warmup:", true, 0, "Warmup", nullptr},
      {"  19.6 Game_Start:", true, 19, "Game_Start", nullptr},
      {"339.0 ------------", true, 339, "-", "----------"},
      {"1234567.25 Exit: Fraglimit hit.", true, 1234567, "Exit", " Fraglimit hit."},
      // Not the OSP form: read by the vanilla rules ('.' counts as the digit -2).
      {"12.5:07 Item: 1 x", true, ((12 * 10 - 2) * 10 + 5) * 60 + 7, "Item", " 1 x"},
      {"19.6", false, 0, "", nullptr},
      {"19.6 ", false, 0, "", nullptr},
      {"19.6 -", false, 0, "", nullptr},
      {"no colon here", false, 0, "", nullptr},
      {" 1:0", false, 0, "", nullptr},
      {" 1:00", false, 0, "", nullptr},
      {" 1:00 ", false, 0, "", nullptr},
      {" 1:00 -", false, 0, "", nullptr},
      {"", false, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<LogLine> line = parse_log_line(c.line);
    ASSERT_EQ(line.has_value(), c.parsed) << c.line;
    if (!line) continue;
    EXPECT_EQ(line->time, c.time) << c.line;
    EXPECT_EQ(line->keyword, c.keyword) << c.line;
    if (c.text) {
      ASSERT_TRUE(line->text.has_value()) << c.line;
      EXPECT_EQ(*line->text, c.text) << c.line;
    } else {
      EXPECT_FALSE(line->text.has_value()) << c.line;
    }
  }
}

TEST(ParseLogLine, NeverReadsPastTheLine) {
  // The line is not followed by a terminator: a read past it is caught by the sanitizer.
  // Lines of sixteen bytes and more are searched in blocks.
  const std::pair<std::string, bool> cases[] = {
      {" 1:00", false},
      {" 1:00 ", false},
      {" 1:00 -", false},
      {"9:99 Kill", true},
      {"0123456789abcdef", false},
      {"0123456789abcdefg", false},
      {"                1:00", false},
      {"               1:00 Kill", true},
      {"  0:00 ---------------", true},
      {"19.6", false},
      {"19.6 ", false},
      {"19.", false},
      {"1.2 K", false},
      {"1.2 Kill", true},
      {"               1.2 Kill", true},
  };
  for (const auto& [text, parsed] : cases) {
    auto bytes = std::make_unique<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    std::optional<LogLine> line = parse_log_line(std::string_view(bytes.get(), text.size()));
    EXPECT_EQ(line.has_value(), parsed) << text;
  }
}

TEST(ParseLogLine, GarbageMinutesDoNotOverflow) {
  std::string line(5000, '9');
  line += ":00 Kill: 1 2 3";
  std::optional<LogLine> parsed = parse_log_line(line);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->keyword, "Kill");
}

}  // namespace
