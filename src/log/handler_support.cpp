/*
 * Returns the client's entry position, or forwards the caller's printf-style arguments as an
 * unknown-client warning and returns -1.
 */
#include "log/handler_support.h"

#include <cstdarg>

#include "runtime/console.h"

int find_player_or_warn(const Game& game, int32_t client, const char* format, ...) {
  const int P = game_find_player(game, client);
  if (P != -1) return P;
  va_list args;
  va_start(args, format);
  vwarn_log_line(LogWarning::kUnknownClient, format, args);
  va_end(args);
  return -1;
}
