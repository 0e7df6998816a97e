#include "pages/page_generator.h"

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
#include "runtime/fatal_error.h"
#include "runtime/settings.h"
#include "pages/conditions.h"
#include "pages/page_context.h"
#include "site/page_queue.h"
#include "pages/page_render.h"
#include "pages/template_copy.h"
#include "pages/page_workers.h"
#include "pages/static_files.h"
#include "pages/template_reader.h"
#include "pages/template_store.h"

namespace {

constexpr size_t kPageBufferSize = 256 * 1024;  // stdio buffer of a page written at its turn

// Everything that lives for the whole pass over the pages.
struct Generator {
  PageContext context;
  TemplateStore templates;
  ChartPool& charts;
  OutputFolder& output;
  ConditionState conditions;  // carries over from page to page
  std::vector<char> page_buffer = std::vector<char>(kPageBufferSize);
};

// Begins the page's file; a failure prints its message. A file the folder skips (a link in
// place of its subfolder) is empty and skipped().
OutputFile begin_page(Generator& g, const QueuedPage& page) {
  OutputFile out = g.output.begin(page.output_name);
  if (!out && !out.skipped()) {
    std::fprintf(stderr, "ERROR opening file \"%s\" -> %s, %s\n", out.path().c_str(),
                 page.template_name.c_str(), page.params ? page.params->c_str() : "(null)");
    std::fprintf(stderr, "  %s: pages are written into '%s' (set with -o)\n", out.reason(),
                 g.output.path().c_str());
  }
  return out;
}

// Completes the page's file; false after the failure's message.
bool commit_page(OutputFile& out) {
  if (out.commit()) return true;
  std::fputs(out.failure(), stderr);
  return false;
}

// Writes a page a worker rendered: what it printed and drew goes out in its order, the
// pages it queued join the queue, and its bytes go into its file.
bool write_rendered_page(Generator& g, PageWorkers& workers, const QueuedPage& page,
                         PageRender& render) {
  workers.rendered(render.queued);
  OutputFile out = begin_page(g, page);
  if (!out) {
    if (!out.skipped()) return false;
    PageQueue none;
    workers.advance(none, g.conditions);
    return true;
  }
  replay_render(render, g.charts);
  g.conditions = render.end;
  workers.advance(render.queued, g.conditions);
  std::fwrite(render.bytes.get(), 1, render.size, out.stream());
  return commit_page(out);
}

// Writes a page no worker rendered, as a run on one thread does: the page is copied from
// its template straight into its file, printing and drawing as it goes.
bool write_page_at_turn(Generator& g, PageWorkers& workers, const QueuedPage& page) {
  TemplateStore::Opened opened = g.templates.open(page.template_name);
  const char* params = page.params ? page.params->c_str() : nullptr;
  if (!opened.text && !opened.file) {
    std::fprintf(stderr, "ERROR opening template-file \"%s\" -> %s, %s\n",
                 g.templates.path(page.template_name).c_str(), page.template_name.c_str(),
                 params ? params : "(null)");
    std::fprintf(stderr, "  %s: templates are read from '%s' (set with -t)\n",
                 std::strerror(opened.error), g.templates.dir().c_str());
    return false;
  }
  OutputFile out = begin_page(g, page);
  PageQueue queued;
  if (!out) {
    if (!out.skipped()) return false;
    workers.advance(queued, g.conditions);
    return true;
  }
  std::setvbuf(out.stream(), g.page_buffer.data(), _IOFBF, g.page_buffer.size());
  PageContext context = g.context;
  context.out = out.stream();
  context.params = params;
  context.queue = &queued;
  context.charts = &g.charts;
  const PageTarget target = page_target(params, *g.context.games, *g.context.totals);
  context.target = &target;
  std::optional<std::string> broken;
  if (opened.text) {
    TemplateReader in{std::string_view(*opened.text)};
    broken = copy_template(in, context, g.conditions);
  } else {
    TemplateReader in(opened.file.get());
    broken = copy_template(in, context, g.conditions);
  }
  // A broken template ends the run; the page stays as it was.
  if (broken) fatal_error("%s", broken->c_str());
  workers.advance(queued, g.conditions);
  return commit_page(out);
}

// Writes one page at its turn, whole, or leaves the old one as it was. False (after its
// message) when its template cannot be opened or its file cannot be written.
bool write_page(Generator& g, PageWorkers& workers, const QueuedPage& page) {
  std::optional<PageRender> render = workers.claim(page);
  // A page rendered ahead from another condition state than the one the page before
  // ended in is written at its turn (templates whose conditions span pages).
  if (render && render->start == g.conditions)
    return write_rendered_page(g, workers, page, *render);
  return write_page_at_turn(g, workers, page);
}

}  // namespace

bool generate_pages(const GameList& games, const AllGames& totals, const char* formula_text,
                    OutputFolder& output, const char* template_dir, int chart_threads,
                    int page_threads) {
  // Read before anything is written into the folder (and taken off the disk until the
  // end of the run).
  ChartCache chart_cache(output);
  if (!copy_static_files(template_dir, output)) return false;

  std::unique_ptr<Palette> palette = palette_new();
  const std::string colors = std::string(template_dir) + "/colors.txt";
  // Without a colour file the built-in colours stay, without a message.
  (void)palette_load(*palette, colors.c_str());

  ChartPool charts(chart_threads, output, &chart_cache);
  Generator g{PageContext(), TemplateStore(template_dir), charts, output, ConditionState()};
  g.context.formula_text = formula_text ? formula_text : "";
  g.context.games = &games;
  g.context.totals = &totals;
  g.context.awards = all_games_awards(totals);
  g.context.output_dir = output.path().c_str();
  g.context.palette = palette.get();
  g.context.fun_colors = settings().fun_colors;

  PageQueue first;
  queue_index_page(first);
  // The workers render only pages whose template is kept in memory; the page thread
  // renders the others at their turn.
  PageWorkers workers(
      page_threads,
      [&g](const QueuedPage& page, const ConditionState& start) -> std::optional<PageRender> {
        const std::shared_ptr<const std::string> text = g.templates.kept(page.template_name);
        if (!text) return std::nullopt;
        TemplateReader in{std::string_view(*text)};
        return render_page(in, page.params ? page.params->c_str() : nullptr, start, g.context,
                           &g.charts);
      },
      std::move(first));

  bool result = true;
  while (const std::optional<QueuedPage> page = workers.take()) {
    // The run stops at the first file that cannot be written (a full disk would fail
    // every further one): what was written before stays, whole.
    if (!write_page(g, workers, *page) || charts.failed()) {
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
