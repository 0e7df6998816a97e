#include "log/player_name.h"

#include <cstring>
#include <string>
#include <string_view>

const char* const name_colors[8] = {"#000000", "#FF0000", "#00FF00", "#FFFF00",
                                    "#0000FF", "#00FFFF", "#FF00FF", "#FFFFFF"};

namespace {

constexpr size_t kBufferSize = 4096;  // the result and the working text, NUL included

bool is_digit(char c) {
  return c >= '0' && c <= '9';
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

// Drops every '^' with the character that follows it.
std::string strip_codes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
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
  if (text.size() >= 2 && text[0] == '^' && is_digit(text[1])) {
    wanted = text[1] - '0';
    if (wanted > 7) wanted = 7;
    open = wanted;
    i = 2;
  }
  html += "<font color=\"";
  html += name_colors[wanted];
  html += "\">";
  for (; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && is_digit(text[i + 1])) {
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
  fits = text.size() < kBufferSize;
  if (text.find('^') == std::string::npos) return text;
  std::string html = fun_colors ? colour_codes(text) : strip_codes(text);
  fits = fits && html.size() < kBufferSize;
  return html;
}

// One buffer per thread: pages are written on several threads.
thread_local char result[kBufferSize];

}  // namespace

const char* render_name(const char* name, bool fun_colors) {
  std::string_view full = name ? name : "";
  bool fits;
  std::string html = render(full, fun_colors, fits);
  if (!fits) {
    // The display text grows with the name, so the longest beginning of the name whose
    // text fits is found by halving.
    size_t good = 0, bad = full.size();
    while (bad - good > 1) {
      size_t mid = good + (bad - good) / 2;
      render(full.substr(0, mid), fun_colors, fits);
      (fits ? good : bad) = mid;
    }
    html = render(full.substr(0, good), fun_colors, fits);
  }
  std::memset(result, 0, sizeof result);
  std::memcpy(result, html.data(), html.size());
  return result;
}
