#pragma once
// The one place where text from the log or the command line becomes HTML. Player names go
// through the name rendering (colour codes as font elements, angle brackets neutralised);
// other texts from the log (host names, map names) and the formula are escaped.

#include <cstdio>
#include <string>
#include <string_view>

// Writes text with '&', '<' and '>' as "&amp;", "&lt;" and "&gt;"; nothing for null.
void write_html_escaped(std::FILE* out, const char* text);

// Writes the rendered display text of a player name (nothing for null).
void write_rendered_name(std::FILE* out, const char* name);

// The output file name of a player's page over all games, also the href of links to it:
// "all_" + the encoded name + ".html". The encoding keeps A-Z, a-z, 0-9, '-', '_' and '.'
// and writes every other byte as '~' and two upper-case hex digits, so the name is one
// file inside the output folder and a link that reaches it ("Big Bob" gives
// "all_Big~20Bob.html"). An encoded text longer than 200 characters is cut to at most 184
// (never inside a "~XX") and followed by '~' and the 16 lower-case hex digits of the
// 64-bit FNV-1a hash of the whole name, which keeps the file name under 255 bytes.
std::string player_page_name(std::string_view name);
