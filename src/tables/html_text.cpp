#include "tables/html_text.h"

#include <array>
#include <cstdint>
#include <string>

#include "log/player_name.h"

void write_html_escaped(std::FILE* out, const char* text) {
  if (!text) return;
  const char* run = text;  // start of the bytes not yet written
  for (const char* c = text; *c; ++c) {
    const char* entity = *c == '&' ? "&amp;" : *c == '<' ? "&lt;" : *c == '>' ? "&gt;" : nullptr;
    if (!entity) continue;
    std::fwrite(run, 1, static_cast<size_t>(c - run), out);
    std::fputs(entity, out);
    run = c + 1;
  }
  std::fputs(run, out);
}

namespace {

// The names this thread rendered last, with their rendered text: a page shows the same few
// names again and again (every row of a kill table names a player of its game). An entry
// is found by the name's address and used only when it holds the same text.
struct RenderedName {
  std::string name;
  bool fun_colors = false;
  std::string html;
};
constexpr size_t kRememberedNames = 64;
thread_local std::array<RenderedName, kRememberedNames> remembered_names;

const std::string& rendered(const char* name, bool fun_colors) {
  const auto address = reinterpret_cast<std::uintptr_t>(name);
  RenderedName& entry =
      remembered_names[(address * 0x9E3779B97F4A7C15ull) >> 58 & (kRememberedNames - 1)];
  if (entry.fun_colors != fun_colors || entry.name != name || entry.html.empty()) {
    entry.name = name;
    entry.fun_colors = fun_colors;
    // The rendered text lives in a shared buffer: it is copied out before any other call.
    entry.html = render_name(name, fun_colors);
  }
  return entry.html;
}

}  // namespace

void write_rendered_name(std::FILE* out, const char* name, bool fun_colors) {
  if (!name || !*name) return;  // rendered as the empty text
  const std::string& html = rendered(name, fun_colors);
  std::fwrite(html.data(), 1, html.size(), out);
}

void write_plain_name(std::FILE* out, const char* name) {
  if (!name) return;
  const std::string text = name_as_utf8(name);
  for (const char* c = text.c_str(); *c; ++c) {
    if (c[0] == '^' && c[1] >= '0' && c[1] <= '9') {
      ++c;  // a colour code: '^' and its digit
      continue;
    }
    switch (*c) {
      case '&':
        std::fputs("&amp;", out);
        break;
      case '<':
        std::fputs("&lt;", out);
        break;
      case '>':
        std::fputs("&gt;", out);
        break;
      case '"':
        std::fputs("&quot;", out);
        break;
      default:
        std::fputc(*c, out);
    }
  }
}
