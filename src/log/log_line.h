#pragma once
// One line of a games.log split into its time stamp, keyword and rest. A line reads
//   [blanks] minutes:ss keyword: rest
// for example " 12:34 Kill: 2 4 7: A killed B", or, as the OSP mod writes its log,
//   [blanks] seconds.tenths keyword: rest
// for example "334.8 Weapon_Stats: 0 ...". The form is recognised line by line, so the logs
// of both kinds of server may follow each other in one stream.

#include <cstdint>
#include <optional>
#include <string_view>

// The parsed form of a line. The texts are borrowed from the line that was parsed and are
// valid as long as it is.
struct LogLine {
  int32_t time = 0;          // minutes * 60 + seconds on the log's clock (tenths of OSP left out)
  std::string_view keyword;  // between the stamp and the next ':'
  std::optional<std::string_view> text;  // after that ':' (leading blank kept); none if empty
};

// The parsed line, or none when the line has no time stamp (neither the OSP form, digits,
// '.', digits and a blank, nor a ':' with two characters after it) or nothing is left for
// a keyword.
std::optional<LogLine> parse_log_line(std::string_view line);

// The same, into parsed (every line of a log is parsed: the record is written where the
// caller keeps it); false, with parsed left unspecified, when the line has no time stamp.
bool parse_log_line(std::string_view line, LogLine& parsed);
