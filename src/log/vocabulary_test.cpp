/*
 * Checks the vocabulary tables against their lookups: exact matching of keys and tag words (a name
 * one character off or of another case finds nothing), an empty text for a label index without a
 * row, each named enum position standing on the row of its key or tag, the pairing of direct-hit
 * and splash causes, item groups spanning exactly the rows of their kind, and the two Weapon_Stats
 * spellings of a weapon. The tests share no state; each reads only the constant tables and the
 * lookup functions.
 */
#include "log/vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace {

// Spot checks of each lookup, misses included: "railgun" misses because tag words are matched
// exactly and the cause's word is "RAILGUN"; -1 and 30 (kItems) are indexes without a row.
TEST(Vocabulary, Lookups) {
  EXPECT_EQ(item_by_key("item_health_mega"), 18);
  EXPECT_EQ(item_by_key("item_health"), 16);
  EXPECT_EQ(item_by_key("team_CTF_redflag"), std::nullopt);
  EXPECT_EQ(item_by_tag("HOLDABLE_MEDIKIT"), 28);
  EXPECT_EQ(item_by_tag("HOLDABLE_TELEPORTER"), 29);
  // Rows 26 and 27 carry the empty tag, so an empty word must still find no row.
  EXPECT_EQ(item_by_tag(""), std::nullopt) << "items 26 and 27 have no tag word";
  // Cause 14 has no label of its own, so its tag word is its number written out.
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
    // The reference answer: a linear scan of all 30 rows with exact comparison, which a mistaken
    // hash lookup cannot share.
    for (int i = 0; i < kItems; ++i) {
      if (kItemTable[i].key == name) return i;
    }
    return std::nullopt;
  };
  // Counts the variants that match no key at all; 30 keys times 9 variants gives 270 tries, and
  // more than 250 of them must be misses.
  int misses_seen = 0;
  for (int i = 0; i < kItems; ++i) {
    // The item handler tries the rest of a line as a key before it looks for a blank.
    EXPECT_EQ(kItemTable[i].key.find(' '), std::string_view::npos) << kItemTable[i].key;
    const std::string key(kItemTable[i].key);
    EXPECT_EQ(item_by_key(key), i) << key;
    // Both case variants must miss, as in "item_health" to "ITEM_HEALTH" and "Item_health", since
    // keys match only with the same case.
    std::string upper = key;
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string first_upper = key;
    first_upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    // The last character becomes 'x', or 'y' when it already is 'x', so the variant always differs
    // from the key: "item_health" gives "item_healtx".
    std::string last_changed = key;
    last_changed.back() = last_changed.back() == 'x' ? 'y' : 'x';
    // One character added, a trailing blank, last or first character dropped, a leading character,
    // two case changes, the last character changed and the key doubled. Each is compared with
    // search, so a variant that is another key must find that key.
    const std::string misses[] = {key + "s",     key + " ",    key.substr(0, key.size() - 1),
                                  key.substr(1), "x" + key,    upper,
                                  first_upper,   last_changed, key + key};
    for (const std::string& miss : misses) {
      EXPECT_EQ(item_by_key(miss), search(miss)) << key << " -> '" << miss << "'";
      // Adds 1 only when the reference scan finds no row.
      misses_seen += !search(miss);
    }
  }
  EXPECT_GT(misses_seen, 250) << "nearly every near miss is no key";
  EXPECT_EQ(item_by_key(""), std::nullopt);
  // Twelve characters, "item_health" and a NUL byte: the whole length is compared, so a name is
  // not cut short at a NUL.
  EXPECT_EQ(item_by_key(std::string("item_health\0", 12)), std::nullopt);
}

TEST(Vocabulary, NamedPositionsStandOnTheirRows) {
  // Each name must stay on the row of its key when rows are added or moved.
  struct ItemCase {
    ItemIndex item;
    const char* key;
  };
  const ItemCase items[] = {
      {kItemBullets, "ammo_bullets"},
      {kItemShells, "ammo_shells"},
      {kItemRockets, "ammo_rockets"},
      {kItemCells, "ammo_cells"},
      {kItemSlugs, "ammo_slugs"},
      {kItemGrenades, "ammo_grenades"},
      {kItemLightningAmmo, "ammo_lightning"},
      {kItemBfgAmmo, "ammo_bfg"},
      {kItemRailgun, "weapon_railgun"},
      {kItemRocketLauncher, "weapon_rocketlauncher"},
      {kItemGrenadeLauncher, "weapon_grenadelauncher"},
      {kItemShotgun, "weapon_shotgun"},
      {kItemPlasmagun, "weapon_plasmagun"},
      {kItemLightningGun, "weapon_lightning"},
      {kItemBfg, "weapon_bfg"},
      {kItemHealthSmall, "item_health_small"},
      {kItemHealth, "item_health"},
      {kItemHealthLarge, "item_health_large"},
      {kItemHealthMega, "item_health_mega"},
      {kItemArmorShard, "item_armor_shard"},
      {kItemArmorBody, "item_armor_body"},
      {kItemArmorCombat, "item_armor_combat"},
      {kItemHaste, "item_haste"},
      {kItemRegeneration, "item_regen"},
      {kItemQuadDamage, "item_quad"},
      {kItemInvisibility, "item_invis"},
      {kItemEnviroSuit, "item_enviro"},
      {kItemFlight, "item_flight"},
      {kItemMedkit, "holdable_medkit"},
      {kItemTeleporter, "holdable_teleporter"},
  };
  // Fails at compile time when a row is added without a case here; kItems is 30.
  static_assert(std::size(items) == kItems, "every item row has a name");
  // Indexing the table by the enum value proves each name's position against the key it stands
  // for.
  for (const ItemCase& c : items)
    EXPECT_EQ(kItemTable[c.item].key, c.key) << "item named for " << c.key << " is row " << c.item;

  // Causes are pinned by tag word, because 0, 14, 15 and 21 have no label but their number.
  struct CauseCase {
    CauseIndex cause;
    const char* tag;
  };
  const CauseCase causes[] = {
      {kCause0, "0"},
      {kCauseShotgun, "SHOTGUN"},
      {kCauseGauntlet, "GAUNTLET"},
      {kCauseMachinegun, "MACHINEGUN"},
      {kCauseGrenade, "GRENADE"},
      {kCauseGrenadeSplash, "GRENADESPLASH"},
      {kCauseRocket, "ROCKET"},
      {kCauseRocketSplash, "ROCKETSPLASH"},
      {kCausePlasma, "PLASMA"},
      {kCausePlasmaSplash, "PLASMASPLASH"},
      {kCauseRailgun, "RAILGUN"},
      {kCauseLightning, "LIGHTNING"},
      {kCauseBfg, "BFG"},
      {kCauseBfgSplash, "BFGSPLASH"},
      {kCause14, "14"},
      {kCause15, "15"},
      {kCauseLava, "LAVA"},
      {kCauseCrush, "CRUSH"},
      {kCauseTelefrag, "TELEFRAG"},
      {kCauseFalling, "FALLING"},
      {kCauseSuicide, "SUICIDE"},
      {kCause21, "21"},
      {kCauseTriggerHurt, "TRIGGERHURT"},
  };
  static_assert(std::size(causes) == kCauses, "every cause row has a name");
  for (const CauseCase& c : causes)
    EXPECT_EQ(kCauseTable[c.cause].tag, c.tag)
        << "cause named for " << c.tag << " is row " << c.cause;
}

TEST(Vocabulary, SplashCausesFollowTheirWeapons) {
  // A weapon with splash has the cause "<WEAPON>SPLASH"; no other cause has one.
  int with_splash = 0;
  // For every cause, splash_cause_of must agree with the cause whose tag is this one's plus
  // "SPLASH": ROCKET (6) gives ROCKETSPLASH (7), while ROCKETSPLASH looks up "ROCKETSPLASHSPLASH"
  // and gets none.
  for (int cause = 0; cause < kCauses; ++cause) {
    const std::string tag(kCauseTable[cause].tag);
    const std::optional<int> splash = splash_cause_of(cause);
    const std::optional<int> named = cause_by_tag(tag + "SPLASH");
    EXPECT_EQ(splash, named) << tag;
    with_splash += splash.has_value();
  }
  // Exactly GRENADE, ROCKET, PLASMA and BFG have a splash cause.
  EXPECT_EQ(with_splash, 4);
  EXPECT_EQ(splash_cause_of(kCauseRocket), kCauseRocketSplash);
  // -1 and kCauses (23) lie outside the table and give none.
  EXPECT_EQ(splash_cause_of(-1), std::nullopt);
  EXPECT_EQ(splash_cause_of(kCauses), std::nullopt);
}

TEST(Vocabulary, ItemGroupsSumTheRowsOfTheirKind) {
  // Each group spans exactly the rows whose keys start with its prefix.
  struct Case {
    const char* tag;
    const char* prefix;
  };
  // "(powerups)" is no prefix but a marker for the list below, because the powerup keys begin with
  // "item_" like the health and armor keys.
  const Case cases[] = {
      {"ALL_AMMO", "ammo_"},       {"ALL_WEAPONS", "weapon_"},     {"ALL_HEALTH", "item_health"},
      {"ALL_ARMOR", "item_armor"}, {"ALL_POWERUPS", "(powerups)"},
  };
  static_assert(std::size(cases) == kItemGroups);
  // item_enviro and item_flight start with "item_" too but belong to no group, so they are left
  // out of this list.
  const std::string_view powerups[] = {"item_haste", "item_regen", "item_quad", "item_invis"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::optional<int> group = item_group_by_tag(c.tag);
    ASSERT_TRUE(group);
    const ItemGroupRow& row = kItemGroupTable[*group];
    for (int i = 0; i < kItems; ++i) {
      const std::string_view key = kItemTable[i].key;
      const bool of_kind =
          std::string_view(c.prefix) == "(powerups)"
              ? std::find(std::begin(powerups), std::end(powerups), key) != std::end(powerups)
              : key.starts_with(c.prefix);
      // The group's first-to-last range must hold an item exactly when it is of the kind, which
      // also proves the kind's rows stand together: ALL_AMMO must span rows 0 to 7 and no more.
      EXPECT_EQ(i >= row.first && i <= row.last, of_kind) << key;
    }
  }
  // Group words match exactly: neither another spelling nor an item's own tag word finds a group.
  EXPECT_EQ(item_group_by_tag("ALL_ARMOUR"), std::nullopt);
  EXPECT_EQ(item_group_by_tag("ARMOR_BODY"), std::nullopt);
}

TEST(Vocabulary, WeaponStatsNamesAndWords) {
  // Each spelling OSP writes finds its weapon; the tag word of a weapon is the cause word of
  // its kills, so a template names a weapon the same way in every value tag.
  struct Case {
    const char* key;
    StatWeaponIndex weapon;
    CauseIndex cause;
  };
  // MachineGun and Machinegun, LightningGun and Lightning are the two spellings of one weapon; the
  // launchers take the direct-hit cause word, not the splash one.
  const Case cases[] = {
      {"Gauntlet", kStatGauntlet, kCauseGauntlet},
      {"MachineGun", kStatMachinegun, kCauseMachinegun},
      {"Machinegun", kStatMachinegun, kCauseMachinegun},
      {"Shotgun", kStatShotgun, kCauseShotgun},
      {"G.Launcher", kStatGrenadeLauncher, kCauseGrenade},
      {"R.Launcher", kStatRocketLauncher, kCauseRocket},
      {"LightningGun", kStatLightningGun, kCauseLightning},
      {"Lightning", kStatLightningGun, kCauseLightning},
      {"Railgun", kStatRailgun, kCauseRailgun},
      {"Plasmagun", kStatPlasmagun, kCausePlasma},
      {"BFG", kStatBfg, kCauseBfg},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stat_weapon_by_key(c.key), c.weapon) << c.key;
    EXPECT_EQ(kStatWeaponTable[c.weapon].tag, kCauseTable[c.cause].tag) << c.key;
    // The tag word round-trips: looking up a weapon by its cause word gives the same row.
    EXPECT_EQ(stat_weapon_by_tag(kCauseTable[c.cause].tag), c.weapon) << c.key;
  }
  EXPECT_EQ(stat_weapon_by_key("None"), std::nullopt);
  EXPECT_EQ(stat_weapon_by_key(""), std::nullopt);
  // Keys match exactly, so the lowercase name misses; "None" is a field of the line, not a weapon.
  EXPECT_EQ(stat_weapon_by_key("railgun"), std::nullopt);
  // Splash cause words have no weapon row of their own.
  EXPECT_EQ(stat_weapon_by_tag("ROCKETSPLASH"), std::nullopt);
  EXPECT_EQ(stat_weapon_label(kStatRocketLauncher), "Rocket Launcher");
  // kStatWeapons (9) is one past the last row.
  EXPECT_EQ(stat_weapon_label(kStatWeapons), "");
}

}  // namespace
