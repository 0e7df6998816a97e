#include "log/player_name.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

const char* const name_colors[8] = {"#000000", "#FF0000", "#00FF00", "#FFFF00",
                                    "#0000FF", "#00FFFF", "#FF00FF", "#FFFFFF"};

namespace {

constexpr size_t kNameBufferSize = 4096;  // the result and the working text, NUL included

bool is_name_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at the start of text, 0 when there is none.
size_t utf8_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong form
    if (first == 0xED) high = 0x9F;  // no surrogate
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;   // no overlong form
    if (first == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!is_continuation(text[i])) return 0;
  }
  return length;
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8_length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The name with its angle brackets replaced.
std::string replace_brackets(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    if (c == '<') {
      text += "&laquo;";
    } else if (c == '>') {
      text += "&raquo;";
    } else {
      text += c;
    }
  }
  return text;
}

// Drops every '^' with the character (of one byte or more) that follows it.
std::string strip_codes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      ++i;
      while (i + 1 < text.size() && is_continuation(text[i + 1]))
        ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// The colour codes as font elements.
std::string colour_codes(const std::string& text) {
  std::string html;
  size_t i = 0;
  int wanted = 7;
  int open = -1;  // no colour counts as open after a plain opening element
  if (text.size() >= 2 && text[0] == '^' && is_name_digit(text[1])) {
    wanted = text[1] - '0';
    if (wanted > 7) wanted = 7;
    open = wanted;
    i = 2;
  }
  html += "<font color=\"";
  html += name_colors[wanted];
  html += "\">";
  for (; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && is_name_digit(text[i + 1])) {
      wanted = text[i + 1] - '0';
      ++i;
      continue;
    }
    if (wanted != open && wanted <= 7) {
      html += "</font><font color=\"";
      html += name_colors[wanted];
      html += "\">";
      open = wanted;
    }
    html += text[i];
  }
  html += "</font>";
  return html;
}

// The display text of a whole name, and whether its working text fits the buffer.
std::string render(std::string_view name, bool fun_colors, bool& fits) {
  std::string text = replace_brackets(name);
  fits = text.size() < kNameBufferSize;
  if (text.find('^') == std::string::npos) return text;
  std::string html = fun_colors ? colour_codes(text) : strip_codes(text);
  fits = fits && html.size() < kNameBufferSize;
  return html;
}

// One buffer per thread: pages are written on several threads.
thread_local char result[kNameBufferSize];

}  // namespace

std::string name_as_utf8(std::string_view name) {
  if (is_utf8(name)) return std::string(name);
  std::string text;
  text.reserve(name.size() * 2);
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

const char* render_name(const char* name, bool fun_colors) {
  const std::string full = name_as_utf8(name ? name : "");
  bool fits;
  std::string html = render(full, fun_colors, fits);
  if (!fits) {
    // The display text grows with the name, so the longest beginning of the name whose
    // text fits is found by halving, among the beginnings that end between characters.
    std::vector<size_t> ends;  // the length of each beginning of whole characters
    for (size_t i = 1; i <= full.size(); ++i) {
      if (i == full.size() || !is_continuation(full[i])) ends.push_back(i);
    }
    const std::string_view text = full;
    size_t good = 0, bad = ends.size();  // beginnings of good characters fit, of bad do not
    while (bad - good > 1) {
      const size_t mid = good + (bad - good) / 2;
      render(text.substr(0, ends[mid - 1]), fun_colors, fits);
      (fits ? good : bad) = mid;
    }
    html = render(text.substr(0, good == 0 ? 0 : ends[good - 1]), fun_colors, fits);
  }
  std::memset(result, 0, sizeof result);
  std::memcpy(result, html.data(), html.size());
  return result;
}
