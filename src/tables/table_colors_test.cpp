#include "tables/table_colors.h"

#include <gtest/gtest.h>

namespace {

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
