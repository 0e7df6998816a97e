#include "log/vocabulary.h"

#include <gtest/gtest.h>

namespace {

TEST(Vocabulary, Lookups) {
  EXPECT_EQ(item_by_key("item_health_mega"), 18);
  EXPECT_EQ(item_by_key("item_health"), 16);
  EXPECT_EQ(item_by_key("team_CTF_redflag"), std::nullopt);
  EXPECT_EQ(item_by_tag("HOLDABLE_MEDIKIT"), 28);
  EXPECT_EQ(item_by_tag("HOLDABLE_TELEPORTER"), 29);
  EXPECT_EQ(item_by_tag(""), std::nullopt) << "items 26 and 27 have no tag word";
  EXPECT_EQ(cause_by_tag("14"), 14);
  EXPECT_EQ(cause_by_tag("TRIGGERHURT"), 22);
  EXPECT_EQ(cause_by_tag("railgun"), std::nullopt);
  EXPECT_EQ(item_label(26), "Enviro Suit");
  EXPECT_EQ(cause_label(16), "Lava");
  EXPECT_EQ(game_type_name(4), "Capture the flag");
  EXPECT_EQ(game_type_short_name(3), "tdm");
  EXPECT_EQ(game_type_name(-1), "");
  EXPECT_EQ(item_label(30), "");
}

}  // namespace
