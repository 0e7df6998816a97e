/*
 * Table tests pin the loose parsing of tag_number and tag_string: how far they search, what they
 * skip and when they give up.
 */
#include "site/tag_attributes.h"

#include <gtest/gtest.h>

namespace {

TEST(TagNumber, ReadsTheFirstDigitRunAfterItsWord) {
  struct Case {
    const char* text;
    const char* word;
    int expected;
  };
  // Cases to note: "WIDTH HEIGHT=200" reads 200 because the digit run may lie past another word;
  // "-5" reads 5 because the sign is not a digit; "width" is not found because the search is
  // case-sensitive; 2147483648 is the first value past the int range.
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

TEST(TagString, ReadsUpToABlankOrTheTagEnd) {
  struct Case {
    const char* text;
    const char* word;
    std::optional<std::string> expected;
  };
  // "<KRV_HTML FILE>" gives none because the skipped byte is the '>' itself and no end follows;
  // "HEADC= " gives an empty value; quotes are kept; ':' serves as well as '='.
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

}  // namespace
