#include "pages/page_generator.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "charts/chart_pool.h"
#include "charts/palette.h"
#include "log/settings.h"
#include "pages/conditions.h"
#include "pages/page_context.h"
#include "pages/page_queue.h"
#include "pages/static_files.h"
#include "pages/tag_dispatch.h"
#include "pages/template_reader.h"
#include "tools/file_handle.h"

namespace {

constexpr size_t kChunkLimit = 4096;            // characters of one text chunk or tag
constexpr size_t kPageBufferSize = 256 * 1024;  // stdio buffer of the page being written

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Everything that lives for the whole pass over the pages.
struct Generator {
  PageContext context;
  PageQueue queue;
  std::unordered_set<std::string> written;  // output names written in this run
  ConditionState conditions;                // carries over from page to page
  std::vector<char> text = std::vector<char>(kChunkLimit + 1);
  std::vector<char> page_buffer = std::vector<char>(kPageBufferSize);
};

// Copies the template to the page, expanding tags, with the credit line before the
// closing body tag (or at the end).
void copy_template(Generator& g, std::FILE* template_file, std::FILE* out) {
  TemplateReader in(template_file);
  char* buffer = g.text.data();
  bool credit_written = false;
  for (;;) {
    const size_t length = read_template_text(in, buffer, kChunkLimit);
    if (length > 0 && g.conditions.output_enabled) std::fwrite(buffer, 1, length, out);
    if (in.at_end()) break;
    if (length == kChunkLimit) continue;

    const size_t tag_length = read_template_tag(in, buffer, kChunkLimit);
    const std::string_view tag(buffer, tag_length);
    if (contains(tag, "</body>") || contains(tag, "</BODY>")) {
      write_credit_line(out);
      credit_written = true;
    }
    if (g.conditions.output_enabled) {
      if (contains(tag, "<KRV_IF")) {
        std::string condition(tag);
        g.conditions.output_enabled = evaluate_condition(condition, g.conditions, g.context);
      } else if (contains(tag, "<KRV_")) {
        dispatch_tag(tag, g.context);
      } else {
        std::fwrite(tag.data(), 1, tag.size(), out);
      }
    } else if (contains(tag, "<KRV_ENDIF")) {
      std::string condition(tag);
      g.conditions.output_enabled = evaluate_condition(condition, g.conditions, g.context);
    }
  }
  if (!credit_written) write_credit_line(out);
}

// Writes one page; false (after its message) when its template or file cannot be opened.
bool write_page(Generator& g, const QueuedPage& page, const char* output_dir,
                const char* template_dir) {
  const char* params = page.params ? page.params->c_str() : nullptr;
  const char* shown_params = params ? params : "(null)";

  const std::string template_path = std::string(template_dir) + "/" + page.template_name;
  FileHandle template_file = open_file(template_path.c_str(), "rb");
  if (!template_file) {
    std::fprintf(stderr, "ERROR opening template-file \"%s\" -> %s, %s\n", template_path.c_str(),
                 page.template_name.c_str(), shown_params);
    return false;
  }
  const std::string output_path = std::string(output_dir) + "/" + page.output_name;
  FileHandle out = open_file(output_path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "ERROR opening file \"%s\" -> %s, %s\n", output_path.c_str(),
                 page.template_name.c_str(), shown_params);
    return false;
  }
  std::setvbuf(out.get(), g.page_buffer.data(), _IOFBF, g.page_buffer.size());

  g.context.out = out.get();
  g.context.params = params;
  copy_template(g, template_file.get(), out.get());
  g.context.out = nullptr;
  g.context.params = nullptr;
  return true;
}

}  // namespace

int generate_pages(const GameList& games, const AllGames& totals, const char* formula_text,
                   const char* output_dir, const char* template_dir, int chart_threads) {
  std::error_code ec;
  std::filesystem::create_directories(output_dir, ec);
  if (ec) {
    std::fprintf(stderr, "failed to create output folder '%s': %s\n", output_dir,
                 ec.message().c_str());
    return -1;
  }
  copy_static_files(template_dir, output_dir);

  std::unique_ptr<Palette> palette = palette_new();
  const std::string colors = std::string(template_dir) + "/colors.txt";
  palette_load(*palette, colors.c_str());

  ChartPool charts(chart_threads);
  Generator g;
  g.context.formula_text = formula_text ? formula_text : "";
  g.context.games = &games;
  g.context.totals = &totals;
  g.context.awards = all_games_awards(totals);
  g.context.queue = &g.queue;
  g.context.output_dir = output_dir;
  g.context.palette = palette.get();
  g.context.charts = &charts;

  int result = 1;
  page_queue_push(g.queue, "index.html", "index.html", nullptr);
  while (!g.queue.pages.empty()) {
    const QueuedPage page = std::move(g.queue.pages.back());
    g.queue.pages.pop_back();
    if (!g.written.insert(page.output_name).second) continue;  // written already
    if (!write_page(g, page, output_dir, template_dir)) {
      result = -1;
      break;
    }
    // Standard error is buffered: the progress marks of each page show once it is written.
    std::fflush(stderr);
  }
  charts.finish();
  return result;
}

void write_credit_line(std::FILE* out) {
  std::fputs("\n\n\n<br><br><br>\n", out);
  std::fprintf(out, "<small><small><center>Korvane (%s), ", kVersion);
  std::fputs("<a href=\"mailto:korvane@example.org\">korvane@example.org</a>", out);
  std::fputs(", ", out);
  std::fputs("<a href=\"https://korvane.example.org/\">WWW</a>", out);
  std::fputs("</center></small></small><br>\n", out);
}
