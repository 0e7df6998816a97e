/*
 * Renders one page into a growing memory buffer inside a WorkAhead, capturing the console text and
 * each chart instead of emitting them. The render gets its own copy of the shared context,
 * pointing its output, target, queue, charts and reads at itself. replay_render later prints each
 * chart's preceding text, stores the chart, then passes the trailing text and any fatal message to
 * at_turn.
 */
#include "pages/page_render.h"

#include <cstdio>
#include <utility>

#include "charts/chart_cache.h"
#include "pages/template_copy.h"
#include "runtime/console.h"
#include "runtime/fatal_error.h"
#include "runtime/work_ahead.h"

namespace {

// Keeps the charts of a render, each after the console text printed before it.
class ChartRecorder : public ChartSink {
 public:
  ChartRecorder(PageRender& render, WorkAhead& work, const ChartPool* pool)
      : render_(render), work_(work), pool_(pool) {}

  void store(std::string_view name, const ChartSeries& series, const Palette& palette) override {
    TimelineImage image = draw_timeline(series.xs, series.ys, series.args);
    // A chart with no pixels is skipped without taking the console, so its text stays for the next
    // chart or console_after.
    if (!image.pixels) return;
    PageRender::Chart chart;
    // Splitting the captured text here lets replay print it just before storing this chart.
    chart.console_before = work_.take_console();
    chart.name = name;
    // The hash stays empty without a pool or when the pool does not hash this name.
    if (pool_ && pool_->hashes(name)) chart.hash = chart_hash(series, palette.colors);
    chart.image = std::move(image);
    chart.palette = &palette;
    render_.charts.push_back(std::move(chart));
  }

 private:
  PageRender& render_;
  WorkAhead& work_;
  const ChartPool* pool_;
};

// The page's bytes, in memory that grows as they are written.
class MemoryPage {
 public:
  // open_memstream keeps bytes_ and size_ current as the stream flushes and closes.
  MemoryPage() : stream_(open_memstream(&bytes_, &size_)) {
    if (!stream_) fatal_error("Malloc failed\n");
  }
  ~MemoryPage() {
    if (stream_) std::fclose(stream_);
    std::free(bytes_);
  }
  MemoryPage(const MemoryPage&) = delete;
  MemoryPage& operator=(const MemoryPage&) = delete;

  std::FILE* stream() const { return stream_; }

  // Closes the stream and hands its bytes to render.
  void finish(PageRender& render) {
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed) fatal_error("Malloc failed\n");  // a memory stream fails for want of memory
    // Ownership passes to the render's free-based deleter; clearing bytes_ keeps the destructor
    // from freeing it.
    render.bytes.reset(bytes_);
    render.size = size_;
    bytes_ = nullptr;
  }

 private:
  char* bytes_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_ = nullptr;
};

}  // namespace

PageRender render_page(TemplateReader& in, const char* params, const ConditionState& start,
                       const PageContext& shared, const ChartPool* pool) {
  PageRender render;
  render.start = start;
  // copy_template advances end from start.
  render.end = start;
  WorkAhead work;
  ChartRecorder charts(render, work, pool);
  PageContext context = shared;
  context.params = params;
  const PageTarget target = page_target(params, *shared.games, *shared.totals);
  context.target = &target;
  context.queue = &render.queued;
  context.charts = &charts;
  context.reads = &render.reads;
  std::optional<std::string> broken;  // a broken template: the run ends at its turn
  work.run([&] {
    MemoryPage page;
    context.out = page.stream();
    // When the template is broken, the page is not finished, so its bytes are freed and
    // render.bytes stays null.
    broken = copy_template(in, context, render.end);
    if (!broken) page.finish(render);
  });
  // A broken-template message takes precedence over a fatal error caught by the work.
  render.fatal = broken ? std::move(broken) : std::move(work.fatal());
  render.console_after = work.take_console();
  return render;
}

void replay_render(PageRender& render, ChartPool& pool) {
  for (PageRender::Chart& chart : render.charts) {
    print_captured(chart.console_before);
    pool.store_hashed(chart.name, std::move(chart.image), *chart.palette, chart.hash);
  }
  // The images were moved out, so the entries are cleared.
  render.charts.clear();
  at_turn(render.console_after, render.fatal);
}
