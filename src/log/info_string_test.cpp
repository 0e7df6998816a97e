/*
 * Checks values, empty values, missing keys, the %i number rules and suffix matching of keys in
 * the info-string helpers.
 */
#include "log/info_string.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoString, ValuesAndNumbers) {
  const char* info =
      "\\sv_hostname\\Host\\mapname\\q3dm17\\fraglimit\\010\\timelimit\\0x1F"
      "\\empty\\\\g_gametype\\= 0";
  EXPECT_EQ(info_value(info, "\\mapname\\"), "q3dm17");
  EXPECT_EQ(info_value(info, "\\sv_hostname\\"), "Host");
  EXPECT_EQ(info_value(info, "\\empty\\"), "");
  EXPECT_EQ(info_value(info, "\\nothing\\"), std::nullopt);
  // 010 reads as octal 8, 0x1F as hex 31.
  EXPECT_EQ(info_number(info, "\\fraglimit\\"), 8);
  EXPECT_EQ(info_number(info, "\\timelimit\\"), 31);
  EXPECT_EQ(info_number(info, "\\capturelimit\\"), -1);
  // An empty value, or one starting with "= ", holds no number, so both give -1.
  EXPECT_EQ(info_number(info, "\\empty\\"), -1);
  EXPECT_EQ(info_number(info, "\\g_gametype\\"), -1);
  // A key matches inside a longer key that ends the same way.
  EXPECT_EQ(info_value("\\xmapname\\a1", "mapname\\"), "a1");
  EXPECT_EQ(copy_prefix("abcdef", 3), "abc");
  EXPECT_EQ(copy_prefix("ab", 3), "ab");
}

}  // namespace
