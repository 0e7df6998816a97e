#pragma once
// The rules that all tag code shares: attribute words and tag names are found by a
// case-sensitive search anywhere in the tag text, and numbers are the first digit run
// after their word. (A page's game and player numbers are read with them by page_ids in
// site/page_queue, beside the code that writes the parameter strings.)

#include <optional>
#include <string>
#include <string_view>

// The number after the first occurrence of word: the first run of decimal digits from
// there on, however far. -1 when the word or a digit run is missing, or when the run's
// value does not fit a 32-bit int.
int tag_number(std::string_view text, std::string_view word);

// The value after the first occurrence of word: from the second character after the word
// (the '=' is skipped whatever it is) to the next ' ' or '>'. None when the word is missing
// or the value runs to the end of the text.
std::optional<std::string> tag_string(std::string_view text, std::string_view word);

// True when word occurs anywhere in text.
inline bool tag_has(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}
