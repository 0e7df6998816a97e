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
#include "pages/conditions.h"
#include "pages/page_context.h"
#include "pages/page_render.h"
#include "pages/page_workers.h"
#include "pages/static_files.h"
#include "pages/template_copy.h"
#include "pages/template_reader.h"
#include "pages/template_store.h"
#include "runtime/fatal_error.h"
#include "runtime/settings.h"
#include "site/page_queue.h"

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

// What the messages about a page show after its template: its parameter string, or its
// name when it has none (the index page).
std::string page_label(const QueuedPage& page) {
  return page.params ? *page.params : "page " + page.output_name;
}

// Begins the page's file; a failure prints its message. A file the folder skips (a link in
// place of its subfolder) is empty and skipped().
OutputFile begin_page(Generator& g, const QueuedPage& page) {
  // Put in place with the others once every page is written (generate_pages).
  OutputFile out = g.output.begin(page.output_name, page_place_order(page.kind));
  if (!out && !out.skipped()) {
    std::fprintf(stderr, "ERROR opening file \"%s\" -> %s, %s\n", out.path().c_str(),
                 page.template_name.c_str(), page_label(page).c_str());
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

// Opens the page's template; false after the message when it cannot be read.
bool open_template(Generator& g, const QueuedPage& page, TemplateStore::Opened& opened) {
  opened = g.templates.open(page.template_name);
  if (opened.text || opened.file) return true;
  std::fprintf(stderr, "ERROR opening template-file \"%s\" -> %s, %s\n",
               g.templates.path(page.template_name).c_str(), page.template_name.c_str(),
               page_label(page).c_str());
  std::fprintf(stderr, "  %s: templates are read from '%s' (set with -t)\n",
               std::strerror(opened.error), g.templates.dir().c_str());
  return false;
}

// Copies the page's template straight into its file, printing, drawing and queuing as it
// goes; the pages it queues go into queued. A broken template ends the run, and the page
// stays as it was.
void copy_at_turn(Generator& g, const QueuedPage& page, TemplateStore::Opened& opened,
                  std::FILE* file, PageQueue& queued) {
  std::setvbuf(file, g.page_buffer.data(), _IOFBF, g.page_buffer.size());
  const char* params = page.params ? page.params->c_str() : nullptr;
  PageContext context = g.context;
  context.out = file;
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
  if (broken) fatal_error("%s", broken->c_str());
}

// One page's way from the queue to its file, at its turn, whole or not at all. False (after
// its message) when its template cannot be opened or its file cannot be written.
//   1. Its bytes: a render a worker made ahead of its turn (pages/page_workers.h), usable
//      when made from the condition state the page before ended in (templates whose
//      sections run from page to page); else the template, opened now.
//   2. Its file, begun: a page whose folder is a link in place of a folder is left out, with
//      the pages it would queue.
//   3. What the page prints and draws, in its order: replayed from the render, which then
//      gives its bytes; or done now, as its template is copied straight into the file.
//   4. The pages it queued join the queue (the workers go on from them), and the file is
//      completed.
bool write_page(Generator& g, PageWorkers& workers, const QueuedPage& page) {
  std::optional<PageRender> ahead = workers.claim(page);
  if (ahead && ahead->start != g.conditions) ahead.reset();
  TemplateStore::Opened opened;
  if (ahead) {
    workers.rendered(ahead->queued);
  } else if (!open_template(g, page, opened)) {
    return false;
  }

  OutputFile out = begin_page(g, page);
  if (!out) {
    if (!out.skipped()) return false;
    PageQueue none;
    workers.advance(none, g.conditions);
    return true;
  }

  // The pages it queues: the render's (which the workers may be reading, so they stay in
  // place until they join the queue), or those the copy queues now.
  PageQueue queued_now;
  PageQueue& queued = ahead ? ahead->queued : queued_now;
  if (ahead) {
    replay_render(*ahead, g.charts);
    std::fwrite(ahead->bytes.get(), 1, ahead->size, out.stream());
    g.conditions = ahead->end;
  } else {
    copy_at_turn(g, page, opened, out.stream(), queued);
  }

  workers.advance(queued, g.conditions);
  return commit_page(out);
}

}  // namespace

bool generate_pages(const GameList& games, const AllGames& totals, const PlayerCareers* careers,
                    const char* formula_text, OutputFolder& output, const char* template_dir,
                    int chart_threads, int page_threads,
                    const std::function<bool()>& before_pages_in_place) {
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
  g.context.careers = careers;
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
  // The pages wait, complete, under their temporary names: they are put in place once all
  // of them are written, what they link to first, so that a run that stops (a full disk, a
  // missing template) leaves the old pages, every link of them leading to a page. The
  // charts and static files, which link to nothing, are in place already.
  if (result && before_pages_in_place && !before_pages_in_place()) result = false;
  if (result) {
    result = output.put_in_place();
  } else {
    output.drop_waiting();
  }
  return result;
}
