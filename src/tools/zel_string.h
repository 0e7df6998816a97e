#pragma once
// Owned character string of the foundation library: a text with its length, grown one
// piece at a time with no spare room. Problems are reported on standard error with the
// source path "tools/zel_string"; no failure ends the program.

#include <cstdint>
#include <memory>

struct zel_string {
  char* text;      // NUL-terminated, owned; null until the first append
  int32_t length;  // characters, the NUL not counted
};

// A new empty string, or null (with a message) when memory runs out.
zel_string* zel_string_new();
// A new string holding a copy of text; an empty string for null.
zel_string* zel_string_new_copy(const char* text);
// A new string adopting the malloc'd block text (ownership passes); empty for null.
zel_string* zel_string_new_take(char* text);
// A new string holding a copy of s's text.
zel_string* zel_string_copy(const zel_string* s);
// Frees s and its text; always null. A null s is reported.
zel_string* zel_string_del(zel_string* s);
// The character at index, or 0 (with a message) for a null string or an index out of range.
int zel_string_char(const zel_string* s, int32_t index);
// The text pointer (null for a new string or a null s).
const char* zel_string_get(const zel_string* s);
// strcmp / strcasecmp of the text against other; 0 (with a message) for a null s.
int zel_string_compare_charptr(const zel_string* s, const char* other, int ignore_case);
// length, or -1 for null.
int32_t zel_string_length(const zel_string* s);
// The record size plus length; 0 for null.
int32_t zel_string_mem(const zel_string* s);
// Dumps the string on standard output; 1, or 0 for null.
int zel_string_show(const zel_string* s);
// Appends other's text / a C text / one character; 1, or 0 on failure.
int zel_string_append(zel_string* s, const zel_string* other);
int zel_string_append_char(zel_string* s, const char* other);
int zel_string_append_single_char(zel_string* s, char c);
// A new string with the text between the first two occurrences of delim, or null when
// there are not two or the field has fewer than two characters.
zel_string* zel_string_between(const zel_string* s, char delim);
// Removes the first n characters; 1, or 0 when the string became empty or on failure.
int zel_string_shiftLeft(zel_string* s, int32_t n);

struct zel_string_deleter {
  void operator()(zel_string* s) const { zel_string_del(s); }
};
using zel_string_ptr = std::unique_ptr<zel_string, zel_string_deleter>;
