#include "tables/html_text.h"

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

void write_rendered_name(std::FILE* out, const char* name, bool fun_colors) {
  // The rendered text lives in a shared buffer: it is written out before any other call.
  std::fputs(render_name(name, fun_colors), out);
}

void write_plain_name(std::FILE* out, const char* name) {
  if (!name) return;
  for (const char* c = name; *c; ++c) {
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
