#pragma once
// Writes the web site: starting from "index.html", every page is copied from its template
// with its tags expanded; tags queue further pages (one per game, per player of a game,
// per player over all games, or a page a template names) until none is left.

#include <functional>
#include <vector>

#include "log/game.h"
#include "output/output_folder.h"
#include "pages/page_cache.h"
#include "pages/site_record.h"
#include "stats/all_games.h"
#include "stats/careers.h"

// What generate_pages tells its caller of the site it wrote, when asked: for the site's
// record (pages/site_record.h).
struct WrittenSite {
  bool known = true;  // whether every page went through the page cache (what it read is known)
  std::vector<ClockPage> clock_pages;  // the pages that hold the clock's text
};

// Writes the site into the output folder, open and locked for the run, from the templates
// in template_dir; careers (or null, when there are none) gives the players' career tags. Every
// page, chart and static file is written whole through the folder (output/output_folder.h): each
// replaces its old file only once complete. True when every queued page was written; false when a
// template could not be opened or a file could not be written (the message says which; the run
// stops there, and the files written before stay, whole). The charts are compressed by
// chart_threads worker threads (0: one per core) while the pages go on; every chart is in its file
// before this returns, and the site and the console text are the same for any number of threads. A
// chart whose file already holds the bytes it would get, by the record an earlier run left in the
// hidden file ".korvane-charts" of the folder, is kept without being compressed again; that file is
// rewritten with the charts of this run before this returns. The pages are rendered ahead of their
// turn by page_threads worker threads (0: one per core beyond two, so none on two cores; less than
// 0: none, every page is written at its turn) and written in the queue's order
// (pages/page_workers.h): the site and the console text are the same for any number of threads.
// Once every page is written, and before they are put in place, before_pages_in_place is
// called when given: false (after it printed why) leaves the old pages and fails the run.
// With inputs (what the pages are made from besides their templates), a page whose bytes
// cannot have changed since the last run over the folder is not rendered again
// (pages/page_cache.h); the site and the console text are the same as without. With site,
// what the caller is to know of the site written goes there.
[[nodiscard]] bool generate_pages(const GameList& games, const AllGames& totals,
                                  const PlayerCareers* careers, const char* formula_text,
                                  OutputFolder& output, const char* template_dir,
                                  int chart_threads = 0, int page_threads = 0,
                                  const std::function<bool()>& before_pages_in_place = nullptr,
                                  const PageInputs* inputs = nullptr, WrittenSite* site = nullptr);
