/*
 * Formats a game's second count as a UTC date and time to the minute, and tells whether any game
 * carries a date.
 */
#include "tables/game_date_text.h"

#include <ctime>

std::string game_date_text(int64_t date) {
  const auto seconds = static_cast<std::time_t>(date);
  std::tm fields{};
  // gmtime_r fails for counts whose year it cannot hold, and that gives the empty text.
  if (!gmtime_r(&seconds, &fields)) return "";
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &fields);
  return std::string(text, length);
}

bool any_game_dated(const GameList& games) {
  for (const auto& game : games) {
    if (game->date) return true;
  }
  return false;
}
