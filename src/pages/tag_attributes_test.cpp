/*
 * Checks, case by case, how attribute values are read out of a tag's text: tag_number takes a run
 * of digits, tag_string takes raw text, and table_colors reads its six colour words as strings.
 */
#include "pages/tag_attributes.h"

#include <gtest/gtest.h>

namespace {

// The digits need not follow the word directly: in "WIDTH HEIGHT=200" WIDTH reads 200. A minus
// sign is skipped (COLS=-5 gives 5), the first COLS wins and the word must match in case. No
// digits, or a value past 2147483647, gives -1.
TEST(TagNumber, ReadsTheFirstDigitRunAfterItsWord) {
  struct Case {
    const char* text;
    const char* word;
    int expected;
  };
  const Case cases[] = {
      {"<KRV_TIMELINE WIDTH=300>", "WIDTH", 300},
      {"<KRV_TIMELINE WIDTH = 300>", "WIDTH", 300},
      {"<KRV_TIMELINE WIDTH HEIGHT=200>", "WIDTH", 200},
      {"<KRV_X COLS=4>", "COLS", 4},
      {"<KRV_X COLS=x WIDTH=9>", "COLS", 9},
      {"<KRV_X COLS>", "COLS", -1},
      {"<KRV_X COLS=0012>", "COLS", 12},
      {"<KRV_X COLS=-5>", "COLS", 5},
      {"<KRV_X COLS=1 COLS=2>", "COLS", 1},
      {"<KRV_X width=300>", "WIDTH", -1},
      {"<KRV_X WIDTH=2147483647>", "WIDTH", 2147483647},
      {"<KRV_X WIDTH=2147483648>", "WIDTH", -1},
      {"<KRV_X WIDTH=99999999999999999999>", "WIDTH", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tag_number(c.text, c.word), c.expected) << c.text;
}

// The value starts one character after the word, whether that is '=' or ':', so quotes stay in it.
// "HEADC= " gives an empty value, while a word that ends at '>' or at the text's end gives none.
TEST(TagString, ReadsUpToABlankOrTheTagEnd) {
  struct Case {
    const char* text;
    const char* word;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"<KRV_SG_RANKS HEADC=#C0C0FF>", "HEADC", "#C0C0FF"},
      {"<KRV_HTML FILE=stats.html>", "FILE", "stats.html"},
      {"<KRV_HTML FILE=stats.html SHOWALL>", "FILE", "stats.html"},
      {"<KRV_HTML FILE>", "FILE", std::nullopt},
      {"<KRV_HTML FILE", "FILE", std::nullopt},
      {"<KRV_X HEADC= REDC=#F00>", "HEADC", ""},
      {"<KRV_X HEADC=\"#FFF\">", "HEADC", "\"#FFF\""},
      {"<KRV_X HEADC:#FFF>", "HEADC", "#FFF"},
      {"<KRV_X REDC=#F00>", "HEADC", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tag_string(c.text, c.word), c.expected) << c.text;
}

TEST(TableColors, EachColourFromItsWord) {
  const TableColors all = table_colors(
      "<KRV_X HEADC=#111111 REDC=#FF0000 BLUEC=#0000FF NEUTRALC=#C0C0C0 SUICIDEC=#FFFF00 "
      "SORTC=#00FF00>");
  EXPECT_EQ(all.head, "#111111");
  EXPECT_EQ(all.red, "#FF0000");
  EXPECT_EQ(all.blue, "#0000FF");
  EXPECT_EQ(all.neutral, "#C0C0C0");
  EXPECT_EQ(all.suicide, "#FFFF00");
  EXPECT_EQ(all.sort, "#00FF00");

  // Absent words are none; a value is the text as written, up to a blank or the tag's end.
  const TableColors some = table_colors("<KRV_SG_RANKS REDC=red HEADC=\"#FFF\">");
  EXPECT_EQ(some.head, "\"#FFF\"");
  EXPECT_EQ(some.red, "red");
  EXPECT_EQ(some.blue, std::nullopt);
  EXPECT_EQ(some.neutral, std::nullopt);
  EXPECT_EQ(some.suicide, std::nullopt);
  EXPECT_EQ(some.sort, std::nullopt);
}

}  // namespace
