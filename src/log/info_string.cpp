/*
 * Finds values in backslash info strings by plain substring search. info_view locates the key's
 * first occurrence and cuts at the next backslash; the other functions copy or scan that view.
 */
#include "log/info_string.h"

#include "log/int_scan.h"

std::optional<std::string_view> info_view(std::string_view text, std::string_view key) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  // The key was found whole, so at + key.size() never passes the end of text.
  std::string_view value = text.substr(at + key.size());
  return value.substr(0, value.find('\\'));
}

std::optional<std::string> info_value(std::string_view text, std::string_view key) {
  std::optional<std::string_view> value = info_view(text, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

int32_t info_number(std::string_view text, std::string_view key) {
  std::optional<std::string_view> value = info_view(text, key);
  int32_t number = -1;
  size_t pos = 0;
  // The number keeps -1 when the key is missing.
  if (value) scan_int(*value, pos, number);
  return number;
}

std::string copy_prefix(std::string_view text, size_t n) {
  return std::string(text.substr(0, n));
}
