#include "pages/page_generator.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
#include "pages/page_cache.h"
#include "pages/page_context.h"
#include "pages/page_render.h"
#include "pages/page_workers.h"
#include "pages/static_files.h"
#include "pages/template_copy.h"
#include "pages/template_reader.h"
#include "pages/template_store.h"
#include "runtime/console.h"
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
  ChartCache* chart_cache = nullptr;
  PageCache* pages = nullptr;   // null: every page is rendered
  WrittenSite* site = nullptr;  // what the caller is told of the site, when it asks
  // The digests of the templates kept in memory (none for the others), taken by the
  // workers too.
  std::mutex digests_mutex{};
  std::unordered_map<std::string, std::optional<Sha256Digest>> template_digests{};
  // Whether the games, totals and careers are there (PageInputs::load); read by the
  // workers, which render nothing before.
  std::atomic<bool> loaded{true};
  const PageInputs* inputs = nullptr;
  // The players of the totals by the names of their pages, once needed.
  std::optional<std::unordered_map<std::string, int>> all_players_by_page{};
  std::vector<char> page_buffer = std::vector<char>(kPageBufferSize);
};

// The digest of template name when it is kept in memory (the cache knows only pages made
// from those); none otherwise.
std::optional<Sha256Digest> template_digest(Generator& g, const std::string& name) {
  std::lock_guard<std::mutex> lock(g.digests_mutex);
  const auto found = g.template_digests.find(name);
  if (found != g.template_digests.end()) return found->second;
  std::optional<Sha256Digest> digest;
  if (const std::shared_ptr<const std::string> text = g.templates.kept(name))
    digest = sha256(*text);
  g.template_digests.emplace(name, digest);
  return digest;
}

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

// Makes sure the games, totals and careers are there; false when loading them failed.
bool load_games(Generator& g) {
  if (g.loaded) return true;
  if (!g.inputs->load()) return false;
  g.context.awards = all_games_awards(*g.context.totals);
  g.loaded = true;
  return true;
}

// Tells the caller of the page just written with what did (none when it is not known).
void note_site(Generator& g, const QueuedPage& page, const CachedPage* did) {
  if (!g.site) return;
  if (!did) {
    g.site->known = false;
  } else if (did->reads.time) {
    g.site->clock_pages.push_back(
        {page.output_name, page_place_order(page.kind), did->stamp, did->reads.clock});
  }
}

// Whether the pages of players over all games that a page not rendered again queued are
// numbered anew: the page numbered them among the totals' players, and the earlier run
// showed other games.
bool numbered_anew(const Generator& g, const CachedPage& before) {
  return before.reads.queue_window && !g.pages->same_window();
}

// The pages a page not rendered again queued, as its record keeps them, numbered anew
// (numbered_anew) among this run's totals; none when such a player is not among them.
std::optional<PageQueue> queued_again(Generator& g, const CachedPage& before) {
  PageQueue queue;
  for (const QueuedPage& entry : before.queued) {
    if (!numbered_anew(g, before) || entry.kind != PageKind::all_games_player) {
      queue.pages.push_back(entry);
      continue;
    }
    const AllGames& totals = *g.context.totals;
    if (!g.all_players_by_page) {
      g.all_players_by_page.emplace();
      for (size_t i = 0; i < totals.players.size(); ++i) {
        g.all_players_by_page->emplace(all_games_player_page_name(totals.players[i]->name),
                                       static_cast<int>(i));
      }
    }
    const auto found = g.all_players_by_page->find(entry.output_name);
    if (found == g.all_players_by_page->end()) return std::nullopt;
    queue_all_games_player_page(queue, totals.players[static_cast<size_t>(found->second)]->name,
                                found->second);
  }
  return queue;
}

// Does what an unchanged page did in the last run without rendering it: its file (with the
// clock's text written anew, when it has it) and its charts stay as they are, its console
// text is printed, its pages are queued and the condition state goes on from where it
// ended. Not done when its charts cannot be kept, the pages it queued cannot be numbered
// or its file is not as recorded (it is rendered then); false when the file cannot be
// written (its message printed).
enum class Kept { kept, render, failed };
Kept keep_unchanged(Generator& g, PageWorkers& workers, const QueuedPage& page,
                    const CachedPage& before) {
  if (numbered_anew(g, before) && !load_games(g)) return Kept::failed;
  std::optional<PageQueue> queued = queued_again(g, before);
  if (!queued) return Kept::render;
  std::vector<PageReads::Clock> clock;
  std::optional<std::string> bytes;
  if (before.reads.time) {
    bytes = page_with_clock_now(g.output, page.output_name, before.stamp.size, before.reads.clock,
                                clock);
    if (!bytes) return Kept::render;
  }
  for (const auto& [name, hash] : before.charts) {
    if (!g.chart_cache->keeps(name, hash)) return Kept::render;
  }
  for (const auto& [name, hash] : before.charts)
    g.output.keep(name);
  std::optional<FileStamp> stamp;
  if (bytes) {
    OutputFile out = begin_page(g, page);
    if (!out) return out.skipped() ? Kept::render : Kept::failed;
    std::fwrite(bytes->data(), 1, bytes->size(), out.stream());
    if (!out.commit(&stamp)) {
      std::fputs(out.failure(), stderr);
      return Kept::failed;
    }
    if (!stamp) return Kept::failed;
  } else {
    g.output.keep(page.output_name);
  }
  print_captured(before.console);
  // Numbered anew, the pages it queued are mostly those of its record (the players keep
  // their places among the totals' while the games shown only grow): its record stands.
  if (bytes || (numbered_anew(g, before) && queued->pages != before.queued)) {
    CachedPage done = before;
    if (stamp) {
      done.stamp = *stamp;
      done.reads.clock = std::move(clock);
    }
    done.queued = queued->pages;
    note_site(g, page, &done);
    g.pages->record_again(page, std::move(done));
  } else {
    note_site(g, page, &before);
    g.pages->keep(page);
  }
  g.conditions = before.end;
  workers.advance(*queued, g.conditions);
  return Kept::kept;
}

// What a render did, for the page cache: none when a chart of it cannot be recorded, or
// it met an error that ends the run. Taken before the render is replayed.
std::optional<CachedPage> what_it_did(const PageRender& render) {
  if (render.fatal) return std::nullopt;
  CachedPage done;
  done.reads = render.reads;
  done.end = render.end;
  for (const PageRender::Chart& chart : render.charts) {
    if (!chart.hash) return std::nullopt;
    done.console += chart.console_before;
    done.charts.emplace_back(chart.name, *chart.hash);
  }
  done.console += render.console_after;
  done.queued = render.queued.pages;
  return done;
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
  // A page the cache knows from a kept template: not rendered when unchanged, else
  // rendered into memory so that what it does is known for the next run.
  const std::optional<Sha256Digest> digest =
      g.pages ? template_digest(g, page.template_name) : std::nullopt;
  if (digest) {
    if (const std::optional<CachedPage> before = g.pages->unchanged(page, *digest, g.conditions)) {
      const Kept kept = keep_unchanged(g, workers, page, *before);
      if (kept != Kept::render) return kept == Kept::kept;
    }
  }
  if (!load_games(g)) return false;
  const ConditionState start = g.conditions;
  std::optional<PageRender> ahead = workers.claim(page);
  if (ahead && ahead->start != g.conditions) ahead.reset();
  if (!ahead && digest) {
    const std::shared_ptr<const std::string> text = g.templates.kept(page.template_name);
    TemplateReader in{std::string_view(*text)};
    ahead = render_page(in, page.params ? page.params->c_str() : nullptr, g.conditions, g.context,
                        &g.charts);
  }
  std::optional<CachedPage> done;
  if (ahead && digest) done = what_it_did(*ahead);
  TemplateStore::Opened opened;
  if (ahead) {
    workers.rendered(ahead->queued);
  } else if (!open_template(g, page, opened)) {
    return false;
  }

  OutputFile out = begin_page(g, page);
  if (!out) {
    if (!out.skipped()) return false;
    note_site(g, page, nullptr);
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
  std::optional<FileStamp> stamp;
  if (!out.commit(&stamp)) {
    std::fputs(out.failure(), stderr);
    return false;
  }
  if (done && stamp) {
    done->stamp = *stamp;
    note_site(g, page, &*done);
    g.pages->record(page, *digest, start, std::move(*done));
  } else {
    note_site(g, page, nullptr);
  }
  return true;
}

}  // namespace

bool generate_pages(const GameList& games, const AllGames& totals, const PlayerCareers* careers,
                    const char* formula_text, OutputFolder& output, const char* template_dir,
                    int chart_threads, int page_threads,
                    const std::function<bool()>& before_pages_in_place, const PageInputs* inputs,
                    WrittenSite* site) {
  // Read before anything is written into the folder (and taken off the disk until the
  // end of the run).
  ChartCache chart_cache(output);
  if (!copy_static_files(template_dir, output)) return false;
  chart_cache.read_stamps_ahead();

  std::unique_ptr<Palette> palette = palette_new();
  const std::string colors = std::string(template_dir) + "/colors.txt";
  // Without a colour file the built-in colours stay, without a message.
  (void)palette_load(*palette, colors.c_str());

  // What every page shares besides the caller's inputs: korvane, the formula, the folder
  // (the charts' paths), the name colours and the palette.
  std::optional<PageCache> page_cache;
  if (inputs) {
    std::string shared = std::string("korvane ") + kVersion + "\n" + inputs->run + "\n" +
                         (formula_text ? formula_text : "") + "\n" + output.path() + "\n" +
                         (settings().fun_colors ? "1" : "0") + "\n";
    for (const Rgb& color : palette->colors) {
      for (const uint8_t part : color)
        shared += static_cast<char>(part);
    }
    page_cache.emplace(output, *inputs, sha256(shared));
  }

  ChartPool charts(chart_threads, output, &chart_cache);
  Generator g{PageContext(), TemplateStore(template_dir),        charts, output, ConditionState(),
              &chart_cache,  page_cache ? &*page_cache : nullptr};
  g.inputs = inputs;
  g.site = site;
  if (site && !page_cache) site->known = false;
  g.loaded = !(inputs && inputs->load);
  g.context.formula_text = formula_text ? formula_text : "";
  g.context.games = &games;
  g.context.totals = &totals;
  g.context.careers = careers;
  g.context.players_games = std::make_shared<LazyPlayersGames>(games);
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
        if (!g.loaded) return std::nullopt;
        const std::shared_ptr<const std::string> text = g.templates.kept(page.template_name);
        if (!text) return std::nullopt;
        // A page likely not rendered again is left to its turn.
        if (g.pages) {
          const std::optional<Sha256Digest> digest = template_digest(g, page.template_name);
          if (digest && g.pages->unchanged(page, *digest, start)) return std::nullopt;
        }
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
  // The pages' records, for the next run (a record of a page whose file is not put in place
  // does not match the file left).
  if (result && page_cache && !page_cache->save()) result = false;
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
