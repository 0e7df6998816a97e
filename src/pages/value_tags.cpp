#include "pages/value_tags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "log/vocabulary.h"
#include "site/tag_attributes.h"
#include "stats/accuracy.h"
#include "stats/awards.h"
#include "tables/date_images.h"
#include "tables/html_out.h"

namespace {

constexpr int32_t kNoValue = -100;
constexpr size_t kItemWordLimit = 20;

// The word after the first occurrence of family, up to the next ' ' or '>'.
std::string_view item_word(std::string_view tag, std::string_view family) {
  const size_t start = tag.find(family) + family.size();
  size_t end = tag.find_first_of(" >", start);
  if (end == std::string_view::npos) end = tag.size();
  return tag.substr(start, end - start);
}

// The text after " WORD=" up to the next ' ' or '>', or none.
std::optional<std::string> gfx_text(std::string_view tag, std::string_view word) {
  const size_t found = tag.find(word);
  if (found == std::string_view::npos) return std::nullopt;
  const size_t start = found + word.size();
  size_t end = tag.find_first_of(" >", start);
  if (end == std::string_view::npos) end = tag.size();
  return std::string(tag.substr(start, end - start));
}

// The cause counts that the scope words choose; a later scope replaces an earlier one.
const CauseCounts* weapon_counts(std::string_view tag, const PageTarget& page,
                                 const AllGames& totals) {
  struct Scope {
    const char* word;
    CauseCounts Game::*game_field;
    CauseCounts GamePlayer::*player_field;
    CauseCounts AllGamesPlayer::*all_player_field;
    CauseCounts AllGames::*totals_field;
  };
  static const Scope kScopes[] = {
      {"", &Game::kills_by_cause, &GamePlayer::kills_by_cause, &AllGamesPlayer::kills_by_cause,
       &AllGames::kills_by_cause},
      {"T", &Game::team_kills_by_cause, &GamePlayer::team_kills_by_cause,
       &AllGamesPlayer::team_kills_by_cause, &AllGames::team_kills_by_cause},
      {"S", &Game::suicides_by_cause, &GamePlayer::suicides_by_cause,
       &AllGamesPlayer::suicides_by_cause, &AllGames::suicides_by_cause},
  };
  const CauseCounts* counts = nullptr;
  for (const Scope& s : kScopes) {
    const std::string suffix = std::string(s.word) + "_";
    if (tag_has(tag, "_AG" + suffix)) counts = &(totals.*s.totals_field);
    if (tag_has(tag, "_AP" + suffix) && page.all_player)
      counts = &(page.all_player->*s.all_player_field);
    if (tag_has(tag, "_SG" + suffix) && page.game) counts = &(page.game->*s.game_field);
    if (tag_has(tag, "_SP" + suffix) && page.player) counts = &(page.player->*s.player_field);
  }
  return counts;
}

bool weapon_value(std::string_view tag, const PageTarget& page, const AllGames& totals,
                  int32_t& value) {
  const CauseCounts* counts = weapon_counts(tag, page, totals);
  if (!counts) return false;
  const std::string_view word = item_word(tag, "_VW_");
  if (word.size() > kItemWordLimit) return false;
  if (word == "SPLASH") {
    // The kills of every splash cause.
    value = 0;
    for (int cause = 0; cause < kCauses; ++cause) {
      if (const std::optional<int> splash = splash_cause_of(cause))
        value += (*counts)[static_cast<size_t>(*splash)];
    }
    return true;
  }
  const std::optional<int> cause = cause_by_tag(word);
  if (!cause) return false;
  value = (*counts)[static_cast<size_t>(*cause)];
  // With ALL a weapon's kills include those of its splash.
  if (tag_has(tag, "ALL")) {
    if (const std::optional<int> splash = splash_cause_of(*cause))
      value += (*counts)[static_cast<size_t>(*splash)];
  }
  return true;
}

bool item_value(std::string_view tag, const PageTarget& page, const AllGames& totals,
                int32_t& value) {
  const ItemCounts* counts = nullptr;
  if (tag_has(tag, "_AG_")) counts = &totals.items;
  if (tag_has(tag, "_AP_") && page.all_player) counts = &page.all_player->items;
  if (tag_has(tag, "_SG_") && page.game) counts = &page.game->items;
  if (tag_has(tag, "_SP_") && page.player) counts = &page.player->items;
  if (!counts) return false;
  const std::string_view word = item_word(tag, "_VI_");
  if (word.size() > kItemWordLimit) return false;
  if (const std::optional<int> group = item_group_by_tag(word)) {
    const ItemGroupRow& g = kItemGroupTable[*group];
    value = 0;
    for (int i = g.first; i <= g.last; ++i)
      value += (*counts)[static_cast<size_t>(i)];
    return true;
  }
  // A single item is only looked up while no family before has found a value: in
  // <KRV_AG_VW_SHOTGUN KRV_AG_VI_SHELLS> the shotgun kills stand, and an item word that
  // names nothing does not reject them.
  if (value != kNoValue) return true;
  const std::optional<int> item = item_by_tag(word);
  if (!item) return false;
  value = (*counts)[static_cast<size_t>(*item)];
  return true;
}

// A figure of 64 bits as a value: the largest value for one beyond it.
int32_t clamped(int64_t figure) {
  return static_cast<int32_t>(std::min<int64_t>(figure, std::numeric_limits<int32_t>::max()));
}

// The Weapon_Stats figures that the scope words choose, a later scope replacing an earlier
// one: "_AG_" all games, "_AP_" the player of an all-games page, "_SG_" the page's game (the
// sums of its players), "_SP_" the page's player in the game. False when no scope word
// matches a record of the page; figures stays none where the record has no figures (a
// vanilla log).
bool stats_scope(std::string_view tag, const PageTarget& page, const AllGames& totals,
                 std::optional<WeaponStats>& figures) {
  bool scoped = false;
  auto choose = [&](const WeaponStats* stats) {
    scoped = true;
    figures.reset();
    if (stats) figures = *stats;
  };
  if (tag_has(tag, "_AG_")) choose(totals.weapon_stats.get());
  if (tag_has(tag, "_AP_") && page.all_player && !page.game)
    choose(page.all_player->weapon_stats.get());
  if (tag_has(tag, "_SG_") && page.game) {
    scoped = true;
    figures = game_weapon_stats(*page.game);
  }
  if (tag_has(tag, "_SP_") && page.player) choose(page.player->weapon_stats.get());
  return scoped;
}

// The counters of the Weapon_Stats figures. Each counter word found sets the value when
// its scope has figures; where it has none, absent is set and the value stays.
void stats_counter_value(std::string_view tag, const PageTarget& page, const AllGames& totals,
                         int32_t& value, bool& absent) {
  static const struct {
    const char* word;
    int64_t WeaponStats::*field;
  } kCounters[] = {
      {"_DAMAGEGIVEN", &WeaponStats::damage_given},
      {"_DAMAGERECEIVED", &WeaponStats::damage_received},
      {"_ARMORTAKEN", &WeaponStats::armor_taken},
      {"_HEALTHTAKEN", &WeaponStats::health_taken},
  };
  bool counted = tag_has(tag, "_TOTALACCURACY");
  for (const auto& counter : kCounters)
    counted = counted || tag_has(tag, counter.word);
  if (!counted) return;
  std::optional<WeaponStats> figures;
  if (!stats_scope(tag, page, totals, figures)) return;
  for (const auto& counter : kCounters) {
    if (!tag_has(tag, counter.word)) continue;
    if (figures)
      value = clamped((*figures).*counter.field);
    else
      absent = true;
  }
  if (tag_has(tag, "_TOTALACCURACY")) {
    const std::optional<double> accuracy = figures ? overall_accuracy(*figures) : std::nullopt;
    if (accuracy)
      value = static_cast<int32_t>(std::lround(*accuracy));
    else
      absent = true;
  }
}

// The accuracy of the weapon named after "_VA_", in whole percent; absent where the scope
// has no figures or the weapon fired no shot. False for a tag without a scope of the page or
// with a word that names no weapon.
bool accuracy_value(std::string_view tag, const PageTarget& page, const AllGames& totals,
                    int32_t& value, bool& absent) {
  std::optional<WeaponStats> figures;
  if (!stats_scope(tag, page, totals, figures)) return false;
  const std::string_view word = item_word(tag, "_VA_");
  if (word.size() > kItemWordLimit) return false;
  const std::optional<int> weapon = stat_weapon_by_tag(word);
  if (!weapon) return false;
  const std::optional<double> accuracy =
      figures ? weapon_accuracy(*figures, *weapon) : std::nullopt;
  if (accuracy)
    value = static_cast<int32_t>(std::lround(*accuracy));
  else
    absent = true;
  return true;
}

// The counters: the game scope first, the all-games scope after it (it wins when both
// are present). A counter without a matching scope leaves value unchanged.
void counter_value(std::string_view tag, const PageTarget& page, const AllGames& totals,
                   int32_t& value) {
  const bool game_scope = (tag_has(tag, "_SG_") || tag_has(tag, "_SP_")) && page.game;
  const bool all_scope = tag_has(tag, "_AG_") || tag_has(tag, "_AP_");

  if (tag_has(tag, "_FRAGCOUNTER")) {
    if (all_scope) value = totals.frags;
    if (tag_has(tag, "_SG_") && page.game) value = page.game->frags;
    if (tag_has(tag, "_SP_") && page.player) value = page.player->frags;
  }
  auto award = [&](const char* word, auto game_field, auto all_field) {
    if (!tag_has(tag, word)) return;
    if (game_scope) value = award_count(page.game->players, game_field);
    if (all_scope) value = award_count(totals.players, all_field);
  };
  award("_FRAGMASTERCOUNT", &GamePlayer::frags, &AllGamesPlayer::frags);
  award("_FOOLCOUNT", &GamePlayer::suicides, &AllGamesPlayer::suicides);
  award("_EASYPREYCOUNT", &GamePlayer::deaths, &AllGamesPlayer::deaths);
  award("_LONGTIMECOUNT", &GamePlayer::play_time, &AllGamesPlayer::play_time);
  award("_EFFECTIVENESSCOUNT", &GamePlayer::effectiveness, &AllGamesPlayer::effectiveness);
  award("_ROBUSTNESSCOUNT", &GamePlayer::avg_lifetime, &AllGamesPlayer::avg_lifetime);
}

}  // namespace

bool write_value_tag(std::FILE* out, std::string_view tag, const PageTarget& page,
                     const PageContext& context) {
  const AllGames& totals = *context.totals;
  int32_t value = kNoValue;
  // A figure of Weapon_Stats that the log does not give (a vanilla log, a weapon not fired):
  // the tag writes nothing, and is no unknown tag for it.
  bool absent = false;
  if (tag_has(tag, "_VW_") && !weapon_value(tag, page, totals, value)) return false;
  if (tag_has(tag, "_VI_") && !item_value(tag, page, totals, value)) return false;
  if (tag_has(tag, "_VG_")) {
    counter_value(tag, page, totals, value);
    stats_counter_value(tag, page, totals, value, absent);
  }
  if (tag_has(tag, "_VA_") && !accuracy_value(tag, page, totals, value, absent)) return false;
  if (value <= kNoValue) return value == kNoValue && absent;

  if (tag_has(tag, " GFX")) {
    const std::optional<std::string> prefix = gfx_text(tag, " PRE=");
    const std::optional<std::string> extension = gfx_text(tag, " POST=");
    write_number_images(out, value, prefix ? prefix->c_str() : nullptr,
                        extension ? extension->c_str() : nullptr);
  } else {
    write_int(out, value);
  }
  return true;
}
