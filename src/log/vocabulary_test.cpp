#include "log/vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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

TEST(Vocabulary, EveryItemKeyAndItsNearMisses) {
  // The lookup is a hash table: every key must land on its own row, and a name that is one
  // character off, or of another case, on none (unless it is another key, which a plain
  // search of the table tells).
  auto search = [](std::string_view name) -> std::optional<int> {
    for (int i = 0; i < kItems; ++i) {
      if (kItemTable[i].key == name) return i;
    }
    return std::nullopt;
  };
  int misses_seen = 0;
  for (int i = 0; i < kItems; ++i) {
    const std::string key(kItemTable[i].key);
    EXPECT_EQ(item_by_key(key), i) << key;
    std::string upper = key;
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string first_upper = key;
    first_upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    std::string last_changed = key;
    last_changed.back() = last_changed.back() == 'x' ? 'y' : 'x';
    const std::string misses[] = {key + "s",     key + " ",    key.substr(0, key.size() - 1),
                                  key.substr(1), "x" + key,    upper,
                                  first_upper,   last_changed, key + key};
    for (const std::string& miss : misses) {
      EXPECT_EQ(item_by_key(miss), search(miss)) << key << " -> '" << miss << "'";
      misses_seen += !search(miss);
    }
  }
  EXPECT_GT(misses_seen, 250) << "nearly every near miss is no key";
  EXPECT_EQ(item_by_key(""), std::nullopt);
  EXPECT_EQ(item_by_key(std::string("item_health\0", 12)), std::nullopt);
}

}  // namespace
