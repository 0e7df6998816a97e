#include "pages/page_render.h"

#include <cstdio>
#include <utility>

#include "charts/chart_cache.h"
#include "runtime/console.h"
#include "runtime/fatal_error.h"
#include "pages/template_copy.h"
#include "tools/zel_report.h"

namespace {

// Keeps the charts of a render, each after the console text printed before it.
class ChartRecorder : public ChartSink {
 public:
  ChartRecorder(PageRender& render, ConsoleCapture& console, const ChartPool* pool)
      : render_(render), console_(console), pool_(pool) {}

  void store(std::string_view name, const ChartSeries& series, const Palette& palette) override {
    TimelineImage image = draw_timeline(series.xs, series.ys, series.args);
    if (!image.pixels) return;
    PageRender::Chart chart;
    chart.console_before = console_.take();
    chart.name = name;
    if (pool_ && pool_->hashes(name)) chart.hash = chart_hash(series, palette.colors);
    chart.image = std::move(image);
    chart.palette = &palette;
    render_.charts.push_back(std::move(chart));
  }

 private:
  PageRender& render_;
  ConsoleCapture& console_;
  const ChartPool* pool_;
};

// The page's bytes, in memory that grows as they are written.
class MemoryPage {
 public:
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
    render.bytes.reset(bytes_);
    render.size = size_;
    bytes_ = nullptr;
  }

 private:
  char* bytes_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_ = nullptr;
};

// The foundation library's messages join the page's console text (a chart without
// series reports the missing ones).
void report_to_console(const char* text) {
  print_console("%s", text);
}

// Sends this thread's library messages to its console capture while it lives.
class LibraryMessages {
 public:
  LibraryMessages() : before_(zel_set_report_sink(report_to_console)) {}
  ~LibraryMessages() { zel_set_report_sink(before_); }
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

 private:
  zel_report_sink before_;
};

}  // namespace

PageRender render_page(TemplateReader& in, const char* params, const ConditionState& start,
                       const PageContext& shared, const ChartPool* pool) {
  PageRender render;
  render.start = start;
  render.end = start;
  ConsoleCapture console;
  const LibraryMessages messages;
  ChartRecorder charts(render, console, pool);
  PageContext context = shared;
  context.params = params;
  const PageTarget target = page_target(params, *shared.games, *shared.totals);
  context.target = &target;
  context.queue = &render.queued;
  context.charts = &charts;
  try {
    const FatalDeferral deferral;
    MemoryPage page;
    context.out = page.stream();
    copy_template(in, context, render.end);
    page.finish(render);
  } catch (DeferredFatal& fatal) {
    render.fatal = std::move(fatal.message);
  }
  render.console_after = console.take();
  return render;
}

void replay_render(PageRender& render, ChartPool& pool) {
  for (PageRender::Chart& chart : render.charts) {
    print_captured(chart.console_before);
    pool.store_hashed(chart.name, std::move(chart.image), *chart.palette, chart.hash);
  }
  render.charts.clear();
  print_captured(render.console_after);
  if (render.fatal) fatal_error("%s", render.fatal->c_str());
}
