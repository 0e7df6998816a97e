#pragma once
// The constant tables of the log's vocabulary: items (log key, label, tag word), causes of
// death (label, tag word) and game types (name, short name). The index of a row is the
// index of the counters by item and by cause in the records.

#include <optional>
#include <string_view>

inline constexpr int kItems = 30;
inline constexpr int kCauses = 23;
inline constexpr int kGameTypes = 5;
inline constexpr int kStatWeapons = 9;

// The rows of kItemTable by name, in the table's order. Code that means one item uses
// these names, never its number (a test pins each name to its row's key).
enum ItemIndex : int {
  kItemBullets = 0,
  kItemShells = 1,
  kItemRockets = 2,
  kItemCells = 3,
  kItemSlugs = 4,
  kItemGrenades = 5,
  kItemLightningAmmo = 6,
  kItemBfgAmmo = 7,
  kItemRailgun = 8,
  kItemRocketLauncher = 9,
  kItemGrenadeLauncher = 10,
  kItemShotgun = 11,
  kItemPlasmagun = 12,
  kItemLightningGun = 13,
  kItemBfg = 14,
  kItemHealthSmall = 15,
  kItemHealth = 16,
  kItemHealthLarge = 17,
  kItemHealthMega = 18,
  kItemArmorShard = 19,
  kItemArmorBody = 20,
  kItemArmorCombat = 21,
  kItemHaste = 22,
  kItemRegeneration = 23,
  kItemQuadDamage = 24,
  kItemInvisibility = 25,
  kItemEnviroSuit = 26,
  kItemFlight = 27,
  kItemMedkit = 28,
  kItemTeleporter = 29,
};

// The rows of kCauseTable by name, in the table's order (the cause numbers of the log's
// Kill lines). Causes 0, 14, 15 and 21 have no label of their own but their number.
enum CauseIndex : int {
  kCause0 = 0,
  kCauseShotgun = 1,
  kCauseGauntlet = 2,
  kCauseMachinegun = 3,
  kCauseGrenade = 4,
  kCauseGrenadeSplash = 5,
  kCauseRocket = 6,
  kCauseRocketSplash = 7,
  kCausePlasma = 8,
  kCausePlasmaSplash = 9,
  kCauseRailgun = 10,
  kCauseLightning = 11,
  kCauseBfg = 12,
  kCauseBfgSplash = 13,
  kCause14 = 14,
  kCause15 = 15,
  kCauseLava = 16,  // sends a dropped flag straight back to its base
  kCauseCrush = 17,
  kCauseTelefrag = 18,
  kCauseFalling = 19,
  kCauseSuicide = 20,
  kCause21 = 21,
  kCauseTriggerHurt = 22,  // sends a dropped flag straight back to its base
};

struct ItemRow {
  std::string_view key;    // the item name of the log's Item lines
  std::string_view label;  // shown on the pages
  std::string_view tag;    // word of the template tags; empty for rows without one
};

struct CauseRow {
  std::string_view label;
  std::string_view tag;
};

// The weapons of the OSP mod's Weapon_Stats lines, in the game's own weapon order; the
// index of a row is the index of the shots and hits by weapon in the records.
enum StatWeaponIndex : int {
  kStatGauntlet = 0,
  kStatMachinegun = 1,
  kStatShotgun = 2,
  kStatGrenadeLauncher = 3,
  kStatRocketLauncher = 4,
  kStatLightningGun = 5,
  kStatRailgun = 6,
  kStatPlasmagun = 7,
  kStatBfg = 8,
};

struct StatWeaponRow {
  std::string_view key;        // the weapon's name in a Weapon_Stats line
  std::string_view other_key;  // the other spelling OSP writes, or empty
  std::string_view label;      // shown on the pages
  std::string_view tag;        // word of the value tags (the cause word of its kills)
};

struct GameTypeRow {
  std::string_view name;
  std::string_view short_name;
};

// A group of items that the value tags count together: the group's tag word and the
// item rows it sums, first to last. Items 26 to 29 belong to no group.
struct ItemGroupRow {
  std::string_view tag;
  ItemIndex first;
  ItemIndex last;
};
inline constexpr int kItemGroups = 5;

extern const ItemRow kItemTable[kItems];
extern const ItemGroupRow kItemGroupTable[kItemGroups];
extern const CauseRow kCauseTable[kCauses];
extern const GameTypeRow kGameTypeTable[kGameTypes];
extern const StatWeaponRow kStatWeaponTable[kStatWeapons];

// The row whose key equals name exactly, or none.
std::optional<int> item_by_key(std::string_view name);
// The same as a plain number, -1 for none: every Item line of a log is looked up, and an
// optional made there goes through memory.
int item_row_by_key(std::string_view name);
// The item row whose tag word equals word exactly (never rows 26 and 27), or none.
std::optional<int> item_by_tag(std::string_view word);
// The item group row whose tag word equals word exactly, or none.
std::optional<int> item_group_by_tag(std::string_view word);
// The cause row whose tag word equals word exactly, or none.
std::optional<int> cause_by_tag(std::string_view word);

// The weapon row of a Weapon_Stats weapon name (either spelling, exactly), or none.
std::optional<int> stat_weapon_by_key(std::string_view name);
// The weapon row whose tag word equals word exactly, or none.
std::optional<int> stat_weapon_by_tag(std::string_view word);

// The splash cause of a weapon's direct-hit cause (grenade, rocket, plasma, BFG: the row
// after it), or none for every other cause.
std::optional<int> splash_cause_of(int cause);

// Labels and names by index; an index without a row gives an empty text.
std::string_view item_label(int index);
std::string_view cause_label(int index);
std::string_view stat_weapon_label(int index);
std::string_view game_type_name(int index);
std::string_view game_type_short_name(int index);
