#pragma once
// The wall-clock date of the OSP mod's ServerTime line. OSP writes
//   19.6 ServerTime:<tab>20200319205438<tab>20:54:38 (19 Mar 2020)
// and since a tab ends a line of the log, the reader meets the date as the next line,
// "20200319205438", and the same time for people as the line after it.

#include <cstdint>
#include <optional>
#include <string_view>

// The date and time of digits YYYYMMDDhhmmss (nothing else, blanks around them allowed) as
// seconds since 1970-01-01 00:00 of the same clock (timegm of its fields: the wall clock as
// written, no time zone), or none when the text is not fourteen digits of a real date and
// time (a month of 1 to 12, a day the month has, an hour of 0 to 23, minutes and seconds
// of 0 to 59; a leap second 60 is allowed).
std::optional<int64_t> parse_server_time(std::string_view digits);

// True when the text is a run of digits, blanks around it allowed: the value of a
// ServerTime line, whether it is a date or not.
bool is_server_time_value(std::string_view text);

// True when the text begins with a time of day "hh:mm:ss", as the wall-clock time that
// OSP writes after the date of its ServerTime line does.
bool is_server_clock_text(std::string_view text);
