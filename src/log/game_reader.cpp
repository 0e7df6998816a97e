#include "log/game_reader.h"

#include <cstdio>
#include <string_view>

#include "log/event_handlers.h"
#include "log/info_string.h"
#include "log/server_time.h"
#include "runtime/console.h"

namespace {

// Parses the next line that has a time stamp into line, its characters in raw (valid until
// the next read); false at the end of the log. Lines without one are reported and skipped.
// With record, every line read is appended to its lines, each with its line end, and its
// end follows them.
bool next_line(LogReader& log, LogLine& line, std::string_view& raw, GameText* record = nullptr) {
  while (std::optional<std::string_view> text = log.read_log_line()) {
    raw = *text;
    if (record) {
      record->lines.append(raw);
      record->lines.push_back('\n');
      record->end = log.offset();
    }
    if (parse_log_line(*text, line)) return true;
    warn_log_line(LogWarning::kNoTimeStamp, "  LOG : line without time stamp skipped : %.60s\n",
                  std::string(*text).c_str());
  }
  return false;
}

// Reads the settings of the InitGame line's info string.
void read_settings(Game& game, std::string_view info) {
  game.map_name = info_value(info, "\\mapname\\");
  game.host_name = info_value(info, "\\sv_hostname\\");
  game.frag_limit = info_number(info, "\\fraglimit\\");
  game.time_limit = info_number(info, "\\timelimit\\");
  game.capture_limit = info_number(info, "\\capturelimit\\");
  game.game_type = static_cast<int8_t>(info_number(info, "\\g_gametype\\"));
}

using Handler = void (*)(const LogLine&, Game&);

// The handler of an event keyword, or null for a keyword the log has no handler for.
// Every line of a game passes here, so the keyword's length picks the candidates.
Handler handler_of(std::string_view keyword) {
  switch (keyword.size()) {
    case 3:
      if (keyword == "say") return handle_say;
      if (keyword == "red") return handle_team_score;
      return nullptr;
    case 4:
      if (keyword == "Item") return handle_item;
      if (keyword == "Kill") return handle_kill;
      return nullptr;
    case 5:
      return keyword == "score" ? handle_score : nullptr;
    case 7:
      return keyword == "sayteam" ? handle_say : nullptr;
    case 11:
      return keyword == "ClientBegin" ? handle_begin : nullptr;
    case 12:
      return keyword == "Weapon_Stats" ? handle_weapon_stats : nullptr;
    case 13:
      return keyword == "ClientConnect" ? handle_connect : nullptr;
    case 16:
      return keyword == "ClientDisconnect" ? handle_disconnect : nullptr;
    case 21:
      return keyword == "ClientUserinfoChanged" ? handle_userinfo : nullptr;
    default:
      return nullptr;
  }
}

// The lines of the OSP mod that mark the phases of a match. They change nothing: a warmup
// ends without an Exit line, so the rule that keeps only games with one leaves it out, and
// the Exit line follows the end of a match.
bool is_phase_keyword(std::string_view keyword) {
  return keyword == "Warmup" || keyword == "Game_Start" || keyword == "Game_End";
}

// A line that a handler reads itself, recorded in text as next_line records the lines it
// reads, so that the game's text holds every line of the game.
std::optional<std::string_view> take_line(LogReader& log, GameText* text) {
  std::optional<std::string_view> taken = log.read_log_line();
  if (taken && text) {
    text->lines.append(*taken);
    text->lines.push_back('\n');
  }
  return taken;
}

// Hands the line taken last back to the reader (and out of text, whose end is still that of
// the line before).
void give_back(LogReader& log, std::string_view taken, GameText* text) {
  log.unread_line();
  if (text) text->lines.resize(text->lines.size() - taken.size() - 1);
}

// The ServerTime line of the OSP mod: the wall clock of the line's time, so the game's date is
// that clock at its start. The date and the time for people follow on lines of their own
// (tabs end lines); they are taken here, and belong to the game's text. A server that writes
// them on the line itself gives them as its text.
void read_server_time(LogReader& log, const LogLine& line, Game& game, GameText* text) {
  std::string value;
  if (line.text) {
    // The first word of the text.
    value = *line.text;
    const size_t start = value.find_first_not_of(' ');
    value = value.substr(0, value.find(' ', start == std::string::npos ? 0 : start));
  } else if (std::optional<std::string_view> next = take_line(log, text)) {
    if (!is_server_time_value(*next)) {
      give_back(log, *next, text);
    } else {
      value = *next;
      if (text) text->end = log.offset();
      std::optional<std::string_view> clock = take_line(log, text);
      if (clock && !is_server_clock_text(*clock)) {
        give_back(log, *clock, text);
      } else if (clock && text) {
        text->end = log.offset();
      }
    }
  }
  const std::optional<int64_t> date = parse_server_time(value);
  if (!date) {
    warn_log_line(LogWarning::kServerTimeWithoutDate, "  LOG : ServerTime without date : %.60s\n",
                  value.c_str());
    return;
  }
  // The first ServerTime line of a game dates it.
  if (!game.date) game.date = *date - game_time(game, line.time);
}

}  // namespace

std::unique_ptr<Game> read_game(LogReader& log, GameText* text) {
  LogLine line;
  std::string_view raw;
  do {
    if (!next_line(log, line, raw)) return nullptr;
  } while (line.keyword != "InitGame");

  if (text) {
    *text = GameText();
    text->begin = log.line_offset();
    text->end = log.offset();
    text->lines.append(raw);
    text->lines.push_back('\n');
  }
  std::unique_ptr<Game> game = game_new();
  read_settings(*game, line.text.value_or(""));
  game_begin(*game, line.time);

  while (next_line(log, line, raw, text)) {
    const std::string_view keyword = line.keyword;
    // Event lines are by far the most common, so their handlers are looked up first; the
    // keywords that frame a game are none of theirs.
    if (Handler handler = handler_of(keyword)) {
      handler(line, *game);
    } else if (keyword == "ShutdownGame") {
      game_shutdown(*game, line.time);
      if (text) text->shut_down = true;
      return game;
    } else if (keyword == "Exit") {
      game_exit(*game, line.time);
    } else if (is_phase_keyword(keyword)) {
      continue;
    } else if (keyword == "ServerTime") {
      read_server_time(log, line, *game, text);
    } else if (keyword == "InitGame") {
      // The server restarted without closing this game: it ends here, and the line
      // starts the next one.
      log.unread_line();
      if (text) {
        text->lines.resize(text->lines.size() - raw.size() - 1);
        text->end = log.offset();
      }
      return game;
    } else {
      warn_log_line(LogWarning::kUnknownKeyword, "Unknown Key-Word : %.*s\n",
                    static_cast<int>(keyword.size()), keyword.data());
    }
  }
  return game;
}
