#pragma once
// One page written into memory, with everything else it did kept aside: its console text,
// the charts it drew and the pages it queued. A page's bytes and all of that depend only
// on its template, its parameter string and the condition state at its start, so a page
// can be rendered on any thread, before its turn; at its turn the run replays what it
// kept (replay_render), in the order the page did it, and writes its bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_pool.h"
#include "charts/chart_sink.h"
#include "charts/palette.h"
#include "charts/timeline_canvas.h"
#include "pages/conditions.h"
#include "pages/page_context.h"
#include "pages/template_reader.h"
#include "site/page_queue.h"

struct PageRender {
  // A chart the page drew, after the console text printed before it (since the chart
  // before).
  struct Chart {
    std::string console_before;
    std::string name;
    TimelineImage image;
    const Palette* palette = nullptr;
    std::optional<uint64_t> hash;  // its cache hash, when the pool hashes its name
  };
  struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  ConditionState start;                    // the condition state the page was rendered from
  ConditionState end;                      // the condition state after it
  std::unique_ptr<char, FreeBytes> bytes;  // the page
  size_t size = 0;
  std::vector<Chart> charts;
  std::string console_after;  // the console text after the last chart
  PageQueue queued;           // the pages it queued, in their order
  PageReads reads;            // what its tags read (pages/page_cache.h)
  // The message of an error that ends the run (fatal_error), met where the page stopped:
  // what the page did before it is kept, its bytes are not.
  std::optional<std::string> fatal;
};

// Renders the page from in with the parameter string params (or null) from the condition
// state start: the tags see shared (its games, totals, palette and settings; its out,
// params, queue and charts are the render's own) and hash each chart as pool would
// (ChartPool::hashes; no hash without a pool). The console text goes into the render,
// not to standard error, and an error that would end the run is kept in it (fatal).
// Writes nothing outside the render; may run on any thread, beside other renders.
PageRender render_page(TemplateReader& in, const char* params, const ConditionState& start,
                       const PageContext& shared, const ChartPool* pool);

// Does at its turn what the page did, in its order: prints its console text and stores
// its charts in pool (without drawing or hashing them again), then, when the page met an
// error that ends the run, ends it (fatal_error). The queued pages and the bytes are the
// caller's to take.
void replay_render(PageRender& render, ChartPool& pool);
