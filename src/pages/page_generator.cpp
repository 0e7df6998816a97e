#include "pages/page_generator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "charts/chart_cache.h"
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
// Templates up to this size are read once and kept for the pages that follow; larger
// ones are read from their file for every page.
constexpr off_t kKeptTemplateLimit = 1 << 20;

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Everything that lives for the whole pass over the pages.
struct Generator {
  PageContext context;
  PageQueue queue;
  std::unordered_set<std::string> written;  // output names written in this run
  ConditionState conditions;                // carries over from page to page
  // The text of each template read so far, by template name: most pages share one of a
  // few templates, which are then not opened and read again for every page.
  std::unordered_map<std::string, std::string> kept_templates;
  std::vector<char> page_buffer = std::vector<char>(kPageBufferSize);
};

// The whole text of a regular file of at most kKeptTemplateLimit bytes; none for any
// other file, or when reading fails: the file is then read as it is copied, from its
// start.
std::optional<std::string> whole_text(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kKeptTemplateLimit) {
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  char more[4096];
  for (size_t got; (got = std::fread(more, 1, sizeof more, file)) > 0;)
    text.append(more, got);  // the file grew since its size was taken
  if (std::ferror(file)) {
    std::rewind(file);
    return std::nullopt;
  }
  return text;
}

// Writes one page, whole, or leaves the old one as it was; false (after its message) when
// its template cannot be opened or its file cannot be written. A page the folder skips (a
// link in place of its subfolder) is left out.
bool write_page(Generator& g, const QueuedPage& page, OutputFolder& output,
                const char* template_dir) {
  const char* params = page.params ? page.params->c_str() : nullptr;
  const char* shown_params = params ? params : "(null)";

  FileHandle template_file;
  auto kept = g.kept_templates.find(page.template_name);
  if (kept == g.kept_templates.end()) {
    const std::string template_path = std::string(template_dir) + "/" + page.template_name;
    template_file = open_file(template_path.c_str(), "rb");
    if (!template_file) {
      const int why = errno;
      std::fprintf(stderr, "ERROR opening template-file \"%s\" -> %s, %s\n", template_path.c_str(),
                   page.template_name.c_str(), shown_params);
      std::fprintf(stderr, "  %s: templates are read from '%s' (set with -t)\n", std::strerror(why),
                   template_dir);
      return false;
    }
    if (std::optional<std::string> text = whole_text(template_file.get())) {
      kept = g.kept_templates.emplace(page.template_name, std::move(*text)).first;
      template_file.reset();
    }
  }
  OutputFile out = output.begin(page.output_name);
  if (!out) {
    if (out.skipped()) return true;
    std::fprintf(stderr, "ERROR opening file \"%s\" -> %s, %s\n", out.path().c_str(),
                 page.template_name.c_str(), shown_params);
    std::fprintf(stderr, "  %s: pages are written into '%s' (set with -o)\n", out.reason(),
                 output.path().c_str());
    return false;
  }
  std::setvbuf(out.stream(), g.page_buffer.data(), _IOFBF, g.page_buffer.size());

  g.context.out = out.stream();
  g.context.params = params;
  if (template_file) {
    TemplateReader in(template_file.get());
    copy_template(in, g.context, g.conditions);
  } else {
    TemplateReader in{std::string_view(kept->second)};
    copy_template(in, g.context, g.conditions);
  }
  g.context.out = nullptr;
  g.context.params = nullptr;
  if (out.commit()) return true;
  std::fputs(out.failure(), stderr);
  return false;
}

}  // namespace

bool generate_pages(const GameList& games, const AllGames& totals, const char* formula_text,
                    OutputFolder& output, const char* template_dir, int chart_threads) {
  // Read before anything is written into the folder (and taken off the disk until the
  // end of the run).
  ChartCache chart_cache(output);
  if (!copy_static_files(template_dir, output)) return false;

  std::unique_ptr<Palette> palette = palette_new();
  const std::string colors = std::string(template_dir) + "/colors.txt";
  // Without a colour file the built-in colours stay, without a message.
  (void)palette_load(*palette, colors.c_str());

  ChartPool charts(chart_threads, output, &chart_cache);
  Generator g;
  g.context.formula_text = formula_text ? formula_text : "";
  g.context.games = &games;
  g.context.totals = &totals;
  g.context.awards = all_games_awards(totals);
  g.context.queue = &g.queue;
  g.context.output_dir = output.path().c_str();
  g.context.palette = palette.get();
  g.context.fun_colors = settings().fun_colors;
  g.context.charts = &charts;

  bool result = true;
  queue_index_page(g.queue);
  while (!g.queue.pages.empty()) {
    const QueuedPage page = std::move(g.queue.pages.back());
    g.queue.pages.pop_back();
    if (!g.written.insert(page.output_name).second) continue;  // written already
    // The run stops at the first file that cannot be written (a full disk would fail
    // every further one): what was written before stays, whole.
    if (!write_page(g, page, output, template_dir) || charts.failed()) {
      result = false;
      break;
    }
    // Standard error is buffered: the progress marks of each page show once it is written.
    std::fflush(stderr);
  }
  if (!charts.finish()) result = false;
  // Every chart handed over is in its file, or its old file stayed (not recorded).
  if (!chart_cache.save()) result = false;
  return result;
}

void copy_template(TemplateReader& in, const PageContext& context, ConditionState& conditions) {
  std::FILE* out = context.out;
  char buffer[kChunkLimit + 1];
  bool credit_written = false;
  for (;;) {
    const size_t length = read_template_text(in, buffer, kChunkLimit);
    if (length > 0 && conditions.output_enabled) std::fwrite(buffer, 1, length, out);
    if (in.at_end()) break;
    if (length == kChunkLimit) continue;

    const size_t tag_length = read_template_tag(in, buffer, kChunkLimit);
    const std::string_view tag(buffer, tag_length);
    if (contains(tag, "</body>") || contains(tag, "</BODY>")) {
      write_credit_line(out);
      credit_written = true;
    }
    if (conditions.output_enabled) {
      if (contains(tag, "<KRV_IF")) {
        std::string condition(tag);
        conditions.output_enabled = evaluate_condition(condition, conditions, context);
      } else if (contains(tag, "<KRV_")) {
        dispatch_tag(tag, context);
      } else {
        std::fwrite(tag.data(), 1, tag.size(), out);
      }
    } else if (contains(tag, "<KRV_ENDIF")) {
      std::string condition(tag);
      conditions.output_enabled = evaluate_condition(condition, conditions, context);
    }
  }
  if (!credit_written) write_credit_line(out);
}

// The project's web address, the one address the credit line may name. Empty while the
// project has no home of its own: the line then names the product and its version alone,
// since a placeholder address on a published page reads as broken.
constexpr const char* kCreditAddress = "";

void write_credit_line(std::FILE* out) {
  std::fputs("\n\n\n<br><br><br>\n", out);
  std::fprintf(out, "<small><small><center>Korvane (%s)", kVersion);
  if (kCreditAddress[0] != '\0') std::fprintf(out, ", <a href=\"%s\">WWW</a>", kCreditAddress);
  std::fputs("</center></small></small><br>\n", out);
}
