#pragma once
// The line drawing of the timeline charts: series of (x, y) points become a buffer of
// palette indexes (0 background, k + 1 the line of series k, 8 the base line at value 0),
// which is then stored as a PNG file. Drawing and file writing are separate steps, so the
// pixels can be made in one place and encoded in another.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "charts/palette.h"
#include "tools/zel_parray.h"

// Where and how big a chart is drawn: the image size, the offsets of the drawing area's
// origin from the left and the bottom edge, and the margins left free at the right and
// the top. Offsets below 0 count as 0.
struct ChartArgs {
  int width = 400;
  int height = 150;
  int offset_x = 0;
  int offset_y = 0;
  int margin_right = 1;
  int margin_top = 1;
};

inline constexpr uint8_t kBaseLineValue = 8;

// The version of the drawing: the chart cache keeps a chart file by a hash of what is
// drawn (the series, the settings, the colours), not of the pixels, so that a run over an
// earlier site need not draw the charts it keeps. Raise it with every change to what
// draw_timeline draws for given series and settings, or the charts of earlier runs would
// be kept as they are.
inline constexpr int kChartDrawingVersion = 1;

// What a chart is drawn from: the lists of its x and y arrays (series k at index k of
// both; the lists only lend the arrays) and where and how big it is drawn.
struct ChartSeries {
  const zel_parray* xs = nullptr;
  const zel_parray* ys = nullptr;
  ChartArgs args;
};

// Whether draw_timeline finds every series it reads (at least one, a y array for each x
// array, none missing): it then prints nothing.
bool draws_quietly(const ChartSeries& series);

struct PixelFree {
  void operator()(uint8_t* p) const { std::free(p); }
};

// A drawn chart: width x height palette indexes, row by row from the top row. pixels is
// null when the chart has no pixels (a width or height of 0) or its memory cannot be had.
struct TimelineImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[], PixelFree> pixels;
};

// A chart of the size args gives with every pixel 0 (the background), to be drawn into by
// draw_timeline_into; no pixels for a width or height of 0, or when memory cannot be had.
TimelineImage blank_timeline(const ChartArgs& args);

// Draws the series into image, a blank chart of the size args gives, as draw_timeline
// does: drawing and making the image can so be done on different threads.
void draw_timeline_into(TimelineImage& image, const zel_parray* xs, const zel_parray* ys,
                        const ChartArgs& args);

// Draws the series whose x arrays (seconds since the game's start) are in xs and whose y
// arrays are in ys, series k at index k of both; the lists only lend the arrays. The x
// range comes from series 0, the y range from all series and always includes 0. Lines
// are clipped to the image. An empty list prints the foundation library's messages for
// the missing series 0 and draws only the base line.
TimelineImage draw_timeline(const zel_parray* xs, const zel_parray* ys, const ChartArgs& args);

// Draws the series as draw_timeline does and writes the chart to path with the palette's
// colours (write_png and its messages); false when the file could not be written. Writes
// no file, and prints nothing, when the chart has no pixels or its memory cannot be had.
[[nodiscard]] bool render_timeline(const char* path, const zel_parray* xs, const zel_parray* ys,
                                   const ChartArgs& args, const Palette& palette);
