#include "pages/value_tags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/mem_output.h"
#include "testing/sample_logs.h"
#include "testing/site_fixture.h"
#include "testing/temp_dir.h"

namespace {

// What write_value_tag writes for tag on a page with params; none when it rejects it.
std::optional<std::string> value_of(testing_support::SiteFixture& site, const char* params,
                                    const std::string& tag) {
  testing_support::MemOutput out;
  const PageContext context = site.context(out.file(), params);
  const PageTarget page = page_target(params, *context.games, *context.totals);
  if (!write_value_tag(out.file(), tag, page, context)) {
    EXPECT_EQ(out.text(), "") << tag << ": a rejected tag writes nothing";
    return std::nullopt;
  }
  return out.text();
}

TEST(ValueTag, TwoFamiliesInOneTagFollowTheValueRules) {
  // The fixture's games: 2 railgun kills and 1 body armour over all games.
  testing_support::SiteFixture site;
  struct Case {
    const char* tag;
    std::optional<std::string> value;  // none: rejected
  };
  const Case cases[] = {
      {"<KRV_AG_VW_RAILGUN>", "2"},
      {"<KRV_AG_VI_ARMOR_BODY>", "1"},
      // The weapon's value is set, so the item word is not looked up: neither its count
      // nor its being unknown changes the value.
      {"<KRV_AG_VW_RAILGUN KRV_AG_VI_ARMOR_BODY>", "2"},
      {"<KRV_AG_VW_RAILGUN KRV_AG_VI_XYZ>", "2"},
      // A group word replaces the value all the same.
      {"<KRV_AG_VW_RAILGUN KRV_AG_VI_ALL_ARMOR>", "1"},
      // The item family still needs a scope this page has (the weapon's _AGT_ is none of
      // the item scopes, and this page has no game), and a word of at most 20.
      {"<KRV_AGT_VW_RAILGUN>", "0"},
      {"<KRV_AGT_VW_RAILGUN KRV_SG_VI_ARMOR_BODY>", std::nullopt},
      {"<KRV_AG_VW_RAILGUN KRV_AG_VI_ABCDEFGHIJKLMNOPQRSTU>", std::nullopt},
      // A weapon that names nothing rejects the tag before the item is reached.
      {"<KRV_AG_VW_XYZ KRV_AG_VI_ARMOR_BODY>", std::nullopt},
      // A counter after both replaces the value.
      {"<KRV_AG_VW_RAILGUN KRV_AG_VI_XYZ KRV_AG_VG_FRAGMASTERCOUNT>", "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value_of(site, nullptr, c.tag), c.value) << c.tag;
}

TEST(ValueTag, TwoFamiliesOnTheRealLog) {
  const std::string real = testing_support::read_file(testing_support::kRealLog);
  if (real.empty()) GTEST_SKIP() << "no real logs here";
  testing::internal::CaptureStderr();
  // The games a run keeps by default: those that reached their Exit line.
  testing_support::SiteFixture site(real, testing_support::kCompleteGamesOnly);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(site.games.size(), 10u);

  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VW_SHOTGUN>"), "20");
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VI_SHELLS>"), "40");
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VW_SHOTGUN KRV_AG_VI_SHELLS>"), "20");
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VW_SHOTGUN KRV_AG_VI_XYZ>"), "20");
}

TEST(ValueTag, WeaponStatsFiguresWhereTheLogGivesThem) {
  testing_support::SiteFixture site(testing_support::kOspGamesLog);
  struct Case {
    const char* params;
    const char* tag;
    std::optional<std::string> value;  // none: rejected; "": nothing written
  };
  const Case cases[] = {
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_DAMAGEGIVEN>", "500"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_DAMAGERECEIVED>", "200"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_ARMORTAKEN>", "50"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_HEALTHTAKEN>", "25"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_TOTALACCURACY>", "25"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VA_ROCKET>", "25"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VA_ROCKET GFX POST=svg>",
       "<img src=\"pix/2.svg\"><img src=\"pix/5.svg\">"},
      // Hits without shots (the gauntlet) and a weapon not used have no accuracy.
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VA_GAUNTLET>", ""},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VA_RAILGUN>", ""},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VA_ROCKETLAUNCHER>", std::nullopt},
      {"<GAMEID=0000 PLAYERID=002>", "<KRV_SP_VG_DAMAGEGIVEN>", ""},  // Cid: no line
      // The game: the sums of its players'.
      {"GAMEID=0000", "<KRV_SG_VG_DAMAGEGIVEN>", "800"},
      {"GAMEID=0000", "<KRV_SG_VG_TOTALACCURACY>", "28"},
      {"GAMEID=0000", "<KRV_SG_VA_RAILGUN>", "40"},
      {"GAMEID=0001", "<KRV_SG_VG_DAMAGEGIVEN>", ""},  // a vanilla game
      {"GAMEID=0001", "<KRV_SG_VA_RAILGUN>", ""},
      // Over all games: Amy is player 0; on a page without a player there is no AP scope.
      {"PLAYERID=000", "<KRV_AP_VG_DAMAGERECEIVED>", "200"},
      {"PLAYERID=000", "<KRV_AP_VA_ROCKET>", "25"},
      {"PLAYERID=002", "<KRV_AP_VG_DAMAGEGIVEN>", ""},  // Cid
      {nullptr, "<KRV_AP_VG_DAMAGEGIVEN>", std::nullopt},
      {nullptr, "<KRV_AP_VA_ROCKET>", std::nullopt},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_AP_VA_ROCKET>", std::nullopt},
      {nullptr, "<KRV_AG_VG_DAMAGEGIVEN>", "800"},
      {nullptr, "<KRV_AG_VG_HEALTHTAKEN>", "25"},
      {nullptr, "<KRV_AG_VA_BFG>", ""},
      // A counter of the figures after another counter replaces its value.
      {nullptr, "<KRV_AG_VG_FRAGCOUNTER KRV_AG_VG_DAMAGEGIVEN>", "800"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value_of(site, c.params, c.tag), c.value)
        << c.tag << " " << (c.params ? c.params : "");
}

TEST(ValueTag, WeaponStatsFiguresOfAVanillaLogWriteNothing) {
  testing_support::SiteFixture site;
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VG_DAMAGEGIVEN>"), "");
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VA_ROCKET>"), "");
  EXPECT_EQ(value_of(site, "<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VG_TOTALACCURACY GFX>"), "");
  EXPECT_EQ(value_of(site, nullptr, "<KRV_AG_VG_FRAGCOUNTER KRV_AG_VG_DAMAGEGIVEN>"), "3")
      << "a figure the log does not give leaves the value as it was";
}

}  // namespace
