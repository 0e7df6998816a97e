/*
 * Reads numbers and text values out of a tag's text by plain case-sensitive substring search;
 * tag_number takes the first digit run after a word, and tag_string takes the text from one byte
 * past the word up to a blank or '>'.
 */
#include "site/tag_attributes.h"

#include <cstdint>

int tag_number(std::string_view text, std::string_view word) {
  size_t pos = text.find(word);
  if (pos == std::string_view::npos) return -1;
  // The scan starts at the word's first byte, so the word's letters, an '=', blanks and even other
  // words are skipped until a digit.
  while (pos < text.size() && (text[pos] < '0' || text[pos] > '9'))
    ++pos;
  if (pos == text.size()) return -1;
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Stops at the first digit that takes the value past the int range; the int64 accumulator
    // cannot overflow first, since it never exceeds 2147483647 * 10 + 9.
    if (value > 2147483647) return -1;  // no number a page could use
  }
  return static_cast<int>(value);
}

std::optional<std::string> tag_string(std::string_view text, std::string_view word) {
  const size_t found = text.find(word);
  if (found == std::string_view::npos) return std::nullopt;
  // The + 1 skips one byte after the word whatever it is; start exceeds the size only when the
  // word ends the text.
  const size_t start = found + word.size() + 1;
  if (start > text.size()) return std::nullopt;
  const size_t end = text.find_first_of(" >", start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(start, end - start));
}
