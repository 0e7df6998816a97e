#include "log/event_handlers.h"
#include "log/handler_support.h"

void handle_say(const LogLine& line, Game& game) {
  game.chat_lines += 1;
  std::string_view text = line_text(line);
  if (text.empty()) return;
  // The speaker is the first word after the text's first character, less its last
  // character (the colon). It is compared with the names as the log has them.
  size_t begin = 1;
  while (begin < text.size() && is_scan_space(text[begin]))
    ++begin;
  size_t end = begin;
  while (end < text.size() && !is_scan_space(text[end]))
    ++end;
  if (end == begin) return;
  std::string_view speaker = text.substr(begin, end - begin - 1);
  for (auto& p : game.players) {
    if (p->raw_name && *p->raw_name == speaker) p->chat_lines += 1;
  }
}
