#pragma once
// The one way a player name reaches a page. A caret followed by a digit switches the
// colour of the following characters in the game; with fun_colors on (the run's setting,
// which -f turns off) these codes become font elements in the game's colours, with it off
// they are removed. Angle brackets become "&laquo;" and "&raquo;" so that a name cannot
// open a tag.

#include <string>
#include <string_view>

// A name keeps the bytes the log gives it (bytes from 128 up, '/' and '\' too; only
// control bytes became '_'): it is shown as UTF-8, the pages' encoding. The name as it is
// when its bytes are valid UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF);
// otherwise each byte as the Latin-1 character it stands for, as older clients wrote them.
std::string name_as_utf8(std::string_view name);

// The HTML colour text of each code digit 0..7.
extern const char* const name_colors[8];

// The display text of name (the empty text for null), in UTF-8 (name_as_utf8), in a
// buffer of 4096 bytes of the calling thread, which its next call overwrites. A name whose
// display text would not fit is cut to its longest beginning of whole characters that does,
// with its font elements still closed.
const char* render_name(const char* name, bool fun_colors);
