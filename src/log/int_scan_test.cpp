/*
 * Checks scan_int, and through it scan_int_any, against rows that give the text, whether a number
 * is read, the value and where pos ends; a failed read must leave both at 0.
 */
#include "log/int_scan.h"

#include <gtest/gtest.h>

namespace {

TEST(IntScan, FollowsThePercentIRules) {
  struct Case {
    const char* text;
    bool read;
    int32_t value;
    size_t end;
  };
  // "08" stops before the non-octal 8, "0xg" reads only the 0, "4294967297" wraps to 1, and the
  // long run saturates at LONG_MAX, whose low 32 bits are all ones: -1.
  const Case cases[] = {
      {"42", true, 42, 2},
      {"7", true, 7, 1},
      {" 5 ammo_cells", true, 5, 2},
      {" 12", true, 12, 3},
      {"  9", true, 9, 3},
      {"123", true, 123, 3},
      {" 1022 3 22", true, 1022, 5},
      {" 0", true, 0, 2},
      {" 07", true, 7, 3},
      {"  -7x", true, -7, 4},
      {"+5", true, 5, 2},
      {"010", true, 8, 3},
      {"0x1F", true, 31, 4},
      {"0X1f", true, 31, 4},
      {"08", true, 0, 1},
      {"0xg", true, 0, 1},
      {"3.00", true, 3, 1},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
      {"-", false, 0, 0},
      {" \t\n", false, 0, 0},
      {"4294967297", true, 1, 10},
      {"99999999999999999999999", true, -1, 23},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    int32_t value = 0;
    EXPECT_EQ(scan_int(c.text, pos, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(IntScan, LiteralSkipsBlanksFirst) {
  size_t pos = 1;
  EXPECT_TRUE(scan_literal("8  blue:3", pos, "blue:"));
  EXPECT_EQ(pos, 8u);
  pos = 1;
  EXPECT_FALSE(scan_literal("8 red:3", pos, "blue:"));
  EXPECT_EQ(pos, 1u);
}

}  // namespace
