/*
 * Tables of the log's items, damage causes, game types and statistic weapons, with lookups from
 * their log keys or report tags to row indexes and from indexes back to labels. Item keys, looked
 * up for each Item line, go through a 256-slot table built on first use from a small hash of the
 * key. The other lookups scan their short tables in order and return the first match. Any index
 * outside a table gives an empty label.
 */
#include "log/vocabulary.h"

#include <array>
#include <cstdint>
#include <cstring>

// Each row holds the log key, the label and the tag, and a row's index is the item number the
// lookups return. The groups below name each range by its first and last item, so rows of one kind
// stay together. Two rows have an empty tag, and item_by_tag never returns them.
const ItemRow kItemTable[kItems] = {
    {"ammo_bullets", "Bullets", "BULLETS"},
    {"ammo_shells", "Shells", "SHELLS"},
    {"ammo_rockets", "Rockets", "ROCKETS"},
    {"ammo_cells", "Cells", "CELLS"},
    {"ammo_slugs", "Slugs", "SLUGS"},
    {"ammo_grenades", "Grenades", "GRENADES"},
    {"ammo_lightning", "Light-ammo", "LIGHT_AMMO"},
    {"ammo_bfg", "BFG-Ammo", "BFG_AMMO"},
    {"weapon_railgun", "Railgun", "RAILGUN"},
    {"weapon_rocketlauncher", "RocketLauncher", "ROCKETLAUNCHER"},
    {"weapon_grenadelauncher", "GrenadeLauncher", "GRENADELAUNCHER"},
    {"weapon_shotgun", "Shotgun", "SHOTGUN"},
    {"weapon_plasmagun", "Plasmagun", "PLASMAGUN"},
    {"weapon_lightning", "Lightning Gun", "LIGHTNING_GUN"},
    {"weapon_bfg", "BFG 2K", "BFG2K"},
    {"item_health_small", "Health small", "HEALTH_SMALL"},
    {"item_health", "Health", "HEALTH"},
    {"item_health_large", "Health large", "HEALTH_LARGE"},
    {"item_health_mega", "Health Mega", "HEALTH_MEGA"},
    {"item_armor_shard", "Armor shard", "ARMOR_SHARD"},
    {"item_armor_body", "Body Armor", "ARMOR_BODY"},
    {"item_armor_combat", "Combat Armor", "ARMOR_COMBAT"},
    {"item_haste", "Haste", "HASTE"},
    {"item_regen", "Regeneration", "REGENERATION"},
    {"item_quad", "Quad-Damage", "QUAD_DAMAGE"},
    {"item_invis", "Invisibility", "INVISIBILITY"},
    {"item_enviro", "Enviro Suit", ""},
    {"item_flight", "Flight-Item", ""},
    {"holdable_medkit", "Holdable Medikit", "HOLDABLE_MEDIKIT"},
    {"holdable_teleporter", "Holdable TPorter", "HOLDABLE_TELEPORTER"},
};

const ItemGroupRow kItemGroupTable[kItemGroups] = {
    {"ALL_AMMO", kItemBullets, kItemBfgAmmo},
    {"ALL_WEAPONS", kItemRailgun, kItemBfg},
    {"ALL_HEALTH", kItemHealthSmall, kItemHealthMega},
    {"ALL_ARMOR", kItemArmorShard, kItemArmorCombat},
    {"ALL_POWERUPS", kItemHaste, kItemInvisibility},
};

// The row index is the cause number; splash_cause_of maps four of these numbers to their splash
// rows.
const CauseRow kCauseTable[kCauses] = {
    {"0", "0"},
    {"Shotgun", "SHOTGUN"},
    {"Gauntlet", "GAUNTLET"},
    {"Machinegun", "MACHINEGUN"},
    {"Grenade", "GRENADE"},
    {"Grenade Splash", "GRENADESPLASH"},
    {"Rocket", "ROCKET"},
    {"Rocket Splash", "ROCKETSPLASH"},
    {"Plasma", "PLASMA"},
    {"Plasma Splash", "PLASMASPLASH"},
    {"Railgun", "RAILGUN"},
    {"Lightning", "LIGHTNING"},
    {"BFG", "BFG"},
    {"BFG Splash", "BFGSPLASH"},
    {"14", "14"},
    {"15", "15"},
    {"Lava", "LAVA"},
    {"Crush", "CRUSH"},
    {"Telefrag", "TELEFRAG"},
    {"Falling", "FALLING"},
    {"Suicide", "SUICIDE"},
    {"21", "21"},
    {"Trigger_Hurt", "TRIGGERHURT"},
};

const GameTypeRow kGameTypeTable[kGameTypes] = {
    {"Death Match", "dm"},      {"Tournament", "tou"},       {"Unknown", "??"},
    {"Team Deathmatch", "tdm"}, {"Capture the flag", "ctf"},
};

// An empty second key means the weapon has only one key; stat_weapon_by_key refuses an empty name,
// so an empty name cannot match it.
const StatWeaponRow kStatWeaponTable[kStatWeapons] = {
    {"Gauntlet", "", "Gauntlet", "GAUNTLET"},
    {"MachineGun", "Machinegun", "Machinegun", "MACHINEGUN"},
    {"Shotgun", "", "Shotgun", "SHOTGUN"},
    {"G.Launcher", "", "Grenade Launcher", "GRENADE"},
    {"R.Launcher", "", "Rocket Launcher", "ROCKET"},
    {"LightningGun", "Lightning", "Lightning Gun", "LIGHTNING"},
    {"Railgun", "", "Railgun", "RAILGUN"},
    {"Plasmagun", "", "Plasmagun", "PLASMA"},
    {"BFG", "", "BFG", "BFG"},
};

namespace {

// Slot of a non-empty name in the item key table: its length, its last and its eighth
// character, which tell the 30 keys apart.
size_t key_slot(std::string_view name) {
  // Example: item_quad has 9 bytes, last byte 'd' (100) and eighth byte 'a' (97), so its slot is
  // (36 + 600 + 97) & 255 = 221. The name must not be empty, since its last byte is read.
  const size_t n = name.size();
  const auto last = static_cast<unsigned char>(name[n - 1]);
  const auto eighth = static_cast<unsigned char>(n > 7 ? name[7] : 0);
  return (n * 4 + last * 6 + eighth) & 255;
}

// The eight bytes of text at i.
uint64_t word_at(std::string_view text, size_t i) {
  uint64_t word;
  // memcpy reads the eight bytes whatever their alignment.
  std::memcpy(&word, text.data() + i, sizeof word);
  return word;
}

// Whether a and b hold the same bytes. Item names are a few words long, so they are
// compared eight bytes at a time (the last word overlapping) without a library call.
bool same_text(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (b.size() != n) return false;
  // Under eight bytes a word read would run past the text, so bytes are compared one by one.
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // Full words are compared while at least one more byte lies beyond them, and the last word ends
  // at the last byte: for 12 bytes the words start at 0 and 4.
  for (size_t i = 0; i + 8 < n; i += 8) {
    if (word_at(a, i) != word_at(b, i)) return false;
  }
  return word_at(a, n - 8) == word_at(b, n - 8);
}

}  // namespace

int item_row_by_key(std::string_view name) {
  // Every Item line of a log is looked up here. Each slot holds the one row whose key
  // falls there (checked when the table is built), so a lookup costs one comparison.
  static const std::array<int8_t, 256> row_of_slot = [] {
    std::array<int8_t, 256> rows;
    // -1 marks a slot that no key falls in.
    rows.fill(-1);
    for (int i = 0; i < kItems; ++i) {
      int8_t& slot = rows[key_slot(kItemTable[i].key)];
      slot = slot == -1 ? static_cast<int8_t>(i) : -2;  // -2: keys share it, search them all
    }
    return rows;
  }();
  // An empty name is refused before key_slot reads its last byte.
  if (name.empty()) return -1;
  const int row = row_of_slot[key_slot(name)];
  if (row >= 0) {
    // Another name can fall in the same slot, so the one row is still compared.
    if (same_text(kItemTable[row].key, name)) return row;
    return -1;
  }
  // No key falls in this slot, so no row can match.
  if (row == -1) return -1;
  for (int i = 0; i < kItems; ++i) {
    if (kItemTable[i].key == name) return i;
  }
  return -1;
}

std::optional<int> item_by_key(std::string_view name) {
  const int row = item_row_by_key(name);
  if (row < 0) return std::nullopt;
  return row;
}

// Rows with an empty tag are skipped, so an empty word finds no item.
std::optional<int> item_by_tag(std::string_view word) {
  for (int i = 0; i < kItems; ++i) {
    if (!kItemTable[i].tag.empty() && kItemTable[i].tag == word) return i;
  }
  return std::nullopt;
}

std::optional<int> item_group_by_tag(std::string_view word) {
  for (int i = 0; i < kItemGroups; ++i) {
    if (kItemGroupTable[i].tag == word) return i;
  }
  return std::nullopt;
}

// Only the grenade, rocket, plasma and BFG causes have a splash cause.
std::optional<int> splash_cause_of(int cause) {
  switch (cause) {
    case kCauseGrenade:
      return kCauseGrenadeSplash;
    case kCauseRocket:
      return kCauseRocketSplash;
    case kCausePlasma:
      return kCausePlasmaSplash;
    case kCauseBfg:
      return kCauseBfgSplash;
    default:
      return std::nullopt;
  }
}

std::optional<int> stat_weapon_by_key(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kStatWeapons; ++i) {
    if (kStatWeaponTable[i].key == name || kStatWeaponTable[i].other_key == name) return i;
  }
  return std::nullopt;
}

std::optional<int> stat_weapon_by_tag(std::string_view word) {
  for (int i = 0; i < kStatWeapons; ++i) {
    if (kStatWeaponTable[i].tag == word) return i;
  }
  return std::nullopt;
}

std::optional<int> cause_by_tag(std::string_view word) {
  for (int i = 0; i < kCauses; ++i) {
    if (kCauseTable[i].tag == word) return i;
  }
  return std::nullopt;
}

// Any index outside the table, a negative one included, gives an empty view.
std::string_view item_label(int index) {
  return index >= 0 && index < kItems ? kItemTable[index].label : std::string_view();
}

std::string_view cause_label(int index) {
  return index >= 0 && index < kCauses ? kCauseTable[index].label : std::string_view();
}

std::string_view stat_weapon_label(int index) {
  return index >= 0 && index < kStatWeapons ? kStatWeaponTable[index].label : std::string_view();
}

std::string_view game_type_name(int index) {
  return index >= 0 && index < kGameTypes ? kGameTypeTable[index].name : std::string_view();
}

std::string_view game_type_short_name(int index) {
  return index >= 0 && index < kGameTypes ? kGameTypeTable[index].short_name : std::string_view();
}
