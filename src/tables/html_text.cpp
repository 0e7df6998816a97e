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
