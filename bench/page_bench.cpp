// In-process benchmarks of the page phase, with the default templates, on the games of a
// log of the generator:
//   KORVANE_BENCH_LOG=path build/release/korvane_bench --benchmark_filter=Page
// (scripts/bench generates build/bench-cache/games-1024.log). Template copying, one game
// page and one player page (their charts left out), one chart drawn and one chart drawn
// and compressed into its file at the default site's size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "charts/timelines.h"
#include "log/game_reader.h"
#include "pages/page_generator.h"
#include "pages/template_copy.h"
#include "stats/all_games.h"
#include "stats/derived_figures.h"
#include "stats/formula.h"
#include "stats/ranking.h"
#include "testing/temp_dir.h"
#include "tools/file_handle.h"
#include "tools/zel_parray.h"

namespace {

const std::string kTemplates = std::string(KORVANE_SOURCE_DIR) + "/Templates/framed/";

// The games of the benchmark log with their totals and derived figures, as a run has them
// when it starts writing pages.
struct Run {
  GameList games;
  std::unique_ptr<AllGames> totals = all_games_new();
  std::unique_ptr<Palette> palette = palette_new();
  bool loaded = false;

  Run() {
    const char* path = std::getenv("KORVANE_BENCH_LOG");
    FileHandle file = open_file(path ? path : "build/bench-cache/games-1024.log", "rb");
    if (!file) return;
    LogReader log(file.get());
    while (std::unique_ptr<Game> game = read_game(log)) {
      if (game->complete != 1) continue;
      game->index = static_cast<int32_t>(games.size());
      games.push_back(std::move(game));
    }
    zel_cstack_ptr formula = formula_compile("F-((D/2)+(S))");
    for (auto& game : games) {
      if (!all_games_add_game(totals.get(), game.get())) return;
      for (auto& p : game->players)
        derive_player_figures(*p, formula.get());
    }
    for (auto& p : totals->players)
      derive_player_figures(*p, formula.get());
    loaded = palette_load(*palette, (kTemplates + "colors.txt").c_str()) && games.size() > 5;
  }
};

const Run& run() {
  static const Run r;
  return r;
}

// A default template with the tags that match pattern taken out.
std::string template_without(const char* name, const char* pattern) {
  const std::string text = testing_support::read_file(kTemplates + name);
  return std::regex_replace(text, std::regex(pattern), "");
}

// Copies the template text for a page with the parameter string params into /dev/null
// (the pages' bytes, not the disk, are measured), once per iteration.
void copy_page(benchmark::State& state, const std::string& text, const char* params) {
  const Run& r = run();
  if (!r.loaded) {
    state.SkipWithError("no benchmark log; run scripts/bench first");
    return;
  }
  PageQueue queue;
  PageContext context;
  context.formula_text = "F-((D/2)+(S))";
  context.games = &r.games;
  context.totals = r.totals.get();
  context.awards = all_games_awards(*r.totals);
  context.params = params;
  context.queue = &queue;
  context.output_dir = "/nonexistent-output";  // no chart is written
  Palette palette = *r.palette;
  context.palette = &palette;
  auto write_page = [&](std::FILE* out) {
    context.out = out;
    ConditionState conditions;
    TemplateReader in{std::string_view(text)};
    (void)copy_template(in, context, conditions);
    queue.pages.clear();  // the pages this page queued
  };
  char* bytes = nullptr;
  size_t size = 0;
  std::FILE* measure = open_memstream(&bytes, &size);
  write_page(measure);
  std::fclose(measure);
  std::free(bytes);

  FileHandle out = open_file("/dev/null", "wb");
  for (auto _ : state)
    write_page(out.get());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// A template without system tags: text and ordinary tags copied as they are.
void BM_PageTemplateCopy(benchmark::State& state) {
  copy_page(state, template_without("sg_game.html", "<KRV_[^>]*>"), nullptr);
}
BENCHMARK(BM_PageTemplateCopy);

// The default game page of game 5 (16 players at most), without its charts.
void BM_PageGame(benchmark::State& state) {
  copy_page(state, template_without("sg_game.html", "<KRV_[A-Z]*TIMELINE[^>]*>"), "GAMEID=0005");
}
BENCHMARK(BM_PageGame);

// The default page of the best player of game 5.
void BM_PagePlayer(benchmark::State& state) {
  copy_page(state, testing_support::read_file(kTemplates + "sp_player.html"),
            "<GAMEID=0005 PLAYERID=000>");
}
BENCHMARK(BM_PagePlayer);

// The frag chart of game 5 at the default site's size: the series in ranking order.
struct FragSeries {
  zel_parray_ptr xs = zel_parray_ptr(zel_parray_new(16));
  zel_parray_ptr ys = zel_parray_ptr(zel_parray_new(16));

  explicit FragSeries(const Game& game) {
    for (int position : rank_by_frags(game)) {
      const GamePlayer& p = *game.players[static_cast<size_t>(position)];
      zel_parray_push(xs.get(), const_cast<zel_iarray*>(p.event_times.get()));
      zel_parray_push(ys.get(), const_cast<zel_iarray*>(p.event_frags.get()));
    }
  }
};

// Standard error goes to /dev/null while this lives.
class QuietConsole {
 public:
  QuietConsole() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietConsole() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int saved_;
};

ChartArgs default_site_chart() {
  ChartArgs args;
  args.width = 880;
  args.height = 220;
  return args;
}

// Drawing the chart into its pixels.
void BM_PageChartDraw(benchmark::State& state) {
  const Run& r = run();
  if (!r.loaded) {
    state.SkipWithError("no benchmark log; run scripts/bench first");
    return;
  }
  const FragSeries series(*r.games[5]);
  for (auto _ : state) {
    TimelineImage image = draw_timeline(series.xs.get(), series.ys.get(), default_site_chart());
    benchmark::DoNotOptimize(image.pixels.get());
  }
}
BENCHMARK(BM_PageChartDraw)->Unit(benchmark::kMicrosecond);

// The frag chart writer as a page uses it: element, drawing and the PNG file, compressed
// on this thread.
void BM_PageChartWrite(benchmark::State& state) {
  const Run& r = run();
  if (!r.loaded) {
    state.SkipWithError("no benchmark log; run scripts/bench first");
    return;
  }
  testing_support::TempDir dir;
  FileHandle out = open_file("/dev/null", "wb");
  QuietConsole quiet;  // the chart's console mark
  for (auto _ : state) {
    write_frag_timeline(out.get(), *r.games[5], default_site_chart(), dir.path().c_str(),
                        *r.palette);
  }
}
BENCHMARK(BM_PageChartWrite)->Unit(benchmark::kMillisecond);

}  // namespace
