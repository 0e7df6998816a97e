#pragma once
// Small helpers shared by the event handlers.

#include <cstdint>
#include <string_view>

#include "log/game.h"
#include "log/int_scan.h"
#include "log/log_line.h"

// The line's text, or an empty text when the line has none.
inline std::string_view line_text(const LogLine& line) {
  return line.text.value_or("");
}

// The client number at the start of the text, or -1 when it holds none (a number that no
// entry ever has, so the line counts as one of an unknown client).
inline int32_t read_client(std::string_view text, size_t& pos) {
  int32_t client = -1;
  scan_int(text, pos, client);
  return client;
}

// The position of client's entry in game's players, or -1 after the warning formatted from
// format (counted as an unknown client: the line is skipped).
int find_player_or_warn(const Game& game, int32_t client, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
