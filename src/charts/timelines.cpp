#include "charts/timelines.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "stats/ranking.h"
#include "tools/zel_iarray.h"
#include "tools/zel_parray.h"

namespace {

// The series of one chart: x arrays in xs, y arrays in ys, series k at index k of both.
// The lists only point at the game's arrays.
struct SeriesLists {
  zel_parray_ptr xs;
  zel_parray_ptr ys;

  explicit SeriesLists(int32_t capacity)
      : xs(zel_parray_new(capacity)), ys(zel_parray_new(capacity)) {}

  void add(const zel_iarray_ptr& x, const zel_iarray_ptr& y) {
    // The drawing only reads the arrays; the list type holds plain pointers.
    zel_parray_push(xs.get(), const_cast<zel_iarray*>(x.get()));
    zel_parray_push(ys.get(), const_cast<zel_iarray*>(y.get()));
  }
};

// The image element (it stays even when no image is made), then the image itself.
void write_chart(std::FILE* out, const char* file_name, const ChartArgs& args,
                 const char* output_dir, const Palette& palette, ChartSink* pool,
                 const SeriesLists& series) {
  std::fprintf(out, "<img src=\"%s\" width=%i height=%i>", file_name, args.width, args.height);
  if (!pool) {
    // A single chart, outside a run: its messages say what failed. A run hands its charts
    // to its pool, which stops the run when one cannot be written.
    const std::string path = std::string(output_dir) + "/" + file_name;
    (void)render_timeline(path.c_str(), series.xs.get(), series.ys.get(), args, palette);
    return;
  }
  pool->store(file_name, ChartSeries{series.xs.get(), series.ys.get(), args}, palette);
}

// The red team's series, then the blue team's.
SeriesLists team_series(const TeamSeries& times, const TeamSeries& values) {
  SeriesLists series(2);
  series.add(times[kTeamRed], values[kTeamRed]);
  series.add(times[kTeamBlue], values[kTeamBlue]);
  return series;
}

// The frag lines of the game's players, in the order of their ranking (the palette entry
// of a line is its place + 1, as in the ranking table).
SeriesLists frag_series(const Game& game) {
  const std::vector<int> order = rank_by_frags(game);
  SeriesLists series(static_cast<int32_t>(order.size()));
  for (int position : order) {
    const GamePlayer& p = *game.players[static_cast<size_t>(position)];
    series.add(p.event_times, p.event_frags);
  }
  return series;
}

// The three charts of a game: the file name and the progress mark, each from the game's
// index, and the series drawn.
struct Timeline {
  const char* file_name;  // a format of the game's index
  const char* progress;   // a format of the game's index
  SeriesLists (*series)(const Game& game);
};

constexpr Timeline kCtf{"%02i_ctftimeline.png", "c%02i ", [](const Game& game) {
                          return team_series(game.capture_times, game.capture_values);
                        }};
constexpr Timeline kTeam{"%02i_teamtimeline.png", "t%02i ", [](const Game& game) {
                           return team_series(game.score_times, game.score_values);
                         }};
constexpr Timeline kFrag{"%02i_fragtimeline.png", "p%02i ", frag_series};

void write_timeline(const Timeline& timeline, std::FILE* out, const Game& game,
                    const ChartArgs& args, const char* output_dir, const Palette& palette,
                    ChartSink* pool) {
  std::array<char, 2048> name;
  std::snprintf(name.data(), name.size(), timeline.file_name, game.index);
  write_chart(out, name.data(), args, output_dir, palette, pool, timeline.series(game));
  print_progress(timeline.progress, game.index);
}

}  // namespace

void write_ctf_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                        const char* output_dir, const Palette& palette, ChartSink* pool) {
  write_timeline(kCtf, out, game, args, output_dir, palette, pool);
}

void write_team_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette, ChartSink* pool) {
  write_timeline(kTeam, out, game, args, output_dir, palette, pool);
}

void write_frag_timeline(std::FILE* out, const Game& game, const ChartArgs& args,
                         const char* output_dir, const Palette& palette, ChartSink* pool) {
  write_timeline(kFrag, out, game, args, output_dir, palette, pool);
}
