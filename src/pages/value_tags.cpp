#include "pages/value_tags.h"

#include <optional>
#include <string>

#include "log/vocabulary.h"
#include "site/tag_attributes.h"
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
  if (tag_has(tag, "_VW_") && !weapon_value(tag, page, totals, value)) return false;
  if (tag_has(tag, "_VI_") && !item_value(tag, page, totals, value)) return false;
  if (tag_has(tag, "_VG_")) counter_value(tag, page, totals, value);
  if (value <= kNoValue) return false;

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
