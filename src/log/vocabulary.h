#pragma once
// The constant tables of the log's vocabulary: items (log key, label, tag word), causes of
// death (label, tag word) and game types (name, short name). The index of a row is the
// index of the counters by item and by cause in the records.

#include <optional>
#include <string_view>

inline constexpr int kItems = 30;
inline constexpr int kCauses = 23;
inline constexpr int kGameTypes = 5;

// Causes that send a dropped flag straight back to its base.
inline constexpr int kCauseLava = 16;
inline constexpr int kCauseTriggerHurt = 22;

struct ItemRow {
  std::string_view key;    // the item name of the log's Item lines
  std::string_view label;  // shown on the pages
  std::string_view tag;    // word of the template tags; empty for rows without one
};

struct CauseRow {
  std::string_view label;
  std::string_view tag;
};

struct GameTypeRow {
  std::string_view name;
  std::string_view short_name;
};

extern const ItemRow kItemTable[kItems];
extern const CauseRow kCauseTable[kCauses];
extern const GameTypeRow kGameTypeTable[kGameTypes];

// The row whose key equals name exactly, or none.
std::optional<int> item_by_key(std::string_view name);
// The item row whose tag word equals word exactly (never rows 26 and 27), or none.
std::optional<int> item_by_tag(std::string_view word);
// The cause row whose tag word equals word exactly, or none.
std::optional<int> cause_by_tag(std::string_view word);

// Labels and names by index; an index without a row gives an empty text.
std::string_view item_label(int index);
std::string_view cause_label(int index);
std::string_view game_type_name(int index);
std::string_view game_type_short_name(int index);
