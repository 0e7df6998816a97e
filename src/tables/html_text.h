#pragma once
// The one place where text from the log or the command line becomes HTML. Player names go
// through the name rendering (colour codes as font elements, angle brackets neutralised);
// other texts from the log (host names, map names) and the formula are escaped.

#include <cstdio>

// Writes text with '&', '<' and '>' as "&amp;", "&lt;" and "&gt;"; nothing for null.
void write_html_escaped(std::FILE* out, const char* text);

// Writes the rendered display text of a player name (nothing for null), with its colour
// codes as fonts when fun_colors is on (render_name).
void write_rendered_name(std::FILE* out, const char* name, bool fun_colors);

// Writes a player name as plain text, for places where markup cannot stand (a page's
// <title>, an attribute value): in UTF-8 (name_as_utf8), the colour codes ('^' and a
// digit) dropped and '&', '<', '>' and '"' written as "&amp;", "&lt;", "&gt;" and "&quot;";
// nothing for null.
void write_plain_name(std::FILE* out, const char* name);
