#pragma once
// Values out of the backslash-separated info strings of the log (\key\value\key\value...):
// the InitGame settings and a client's userinfo. A key is searched as a plain substring, so
// it also matches inside a longer key that ends the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value after the first occurrence of key (given with its backslashes, "\\mapname\\")
// up to the next backslash or the end of text, possibly empty; none when key does not occur.
std::optional<std::string_view> info_view(std::string_view text, std::string_view key);

// Owned copy of info_view.
std::optional<std::string> info_value(std::string_view text, std::string_view key);

// The value read as an integer with the %i rules; -1 when the key does not occur or its
// value does not start with a number.
int32_t info_number(std::string_view text, std::string_view key);

// Owned copy of the first n characters of text (all of it when shorter).
std::string copy_prefix(std::string_view text, size_t n);
