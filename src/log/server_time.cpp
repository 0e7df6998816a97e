/*
 * Reads the fields of the fourteen-digit ServerTime date by hand, checks them against the calendar
 * and turns them into seconds with timegm. Two lighter checks tell a value line and a clock line
 * apart.
 */
#include "log/server_time.h"

#include <ctime>

namespace {

bool is_time_digit(char c) {
  return c >= '0' && c <= '9';
}

// The text without the blanks at its ends.
std::string_view trimmed(std::string_view text) {
  // Only spaces are trimmed; a tab or any other blank leaves the text invalid.
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// The number of the n digits at text[at].
int digits_value(std::string_view text, size_t at, size_t n) {
  int value = 0;
  for (size_t i = at; i < at + n; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool is_server_time_value(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_time_digit(c)) return false;
  }
  return true;
}

std::optional<int64_t> parse_server_time(std::string_view digits) {
  digits = trimmed(digits);
  if (digits.size() != 14 || !is_server_time_value(digits)) return std::nullopt;
  const int year = digits_value(digits, 0, 4);
  const int month = digits_value(digits, 4, 2);
  const int day = digits_value(digits, 6, 2);
  const int hour = digits_value(digits, 8, 2);
  const int minute = digits_value(digits, 10, 2);
  const int second = digits_value(digits, 12, 2);
  // The month is checked before days_in_month, which indexes its table by month and needs 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC, so 19691231235959 gives -1.
  return static_cast<int64_t>(timegm(&fields));
}

bool is_server_clock_text(std::string_view text) {
  if (text.size() < 8) return false;
  // Only the six digit places and the two colons are checked; anything may follow.
  for (size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!is_time_digit(text[i])) return false;
  }
  return text[2] == ':' && text[5] == ':';
}
