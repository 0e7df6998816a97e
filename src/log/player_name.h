#pragma once
// The one way a player name reaches a page. A caret followed by a digit switches the
// colour of the following characters in the game; with fun_colors on (the run's setting,
// which -f turns off) these codes become font elements in the game's colours, with it off
// they are removed. Angle brackets become "&laquo;" and "&raquo;" so that a name cannot
// open a tag.

// The HTML colour text of each code digit 0..7.
extern const char* const name_colors[8];

// The display text of name (the empty text for null), in a buffer of 4096 bytes of the
// calling thread, which its next call overwrites. A name whose display text would not fit is cut
// to its longest beginning that does, with its font elements still closed.
const char* render_name(const char* name, bool fun_colors);
