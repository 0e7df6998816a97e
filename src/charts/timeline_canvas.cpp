#include "charts/timeline_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "charts/png_writer.h"
#include "tools/zel_iarray.h"

namespace {

// The fraction cut off towards zero. Values beyond the int range (a far point, a damaged
// time stamp) give the nearest int, so no conversion is undefined.
int32_t trunc_int(double v) {
  // Every pixel of a line passes here, nearly always with a value well inside the range:
  // one test lets those through (a NaN fails it and goes on to the checks below).
  if (v > static_cast<double>(INT32_MIN) && v < static_cast<double>(INT32_MAX)) {
    return static_cast<int32_t>(v);
  }
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const zel_iarray* series_at(const zel_parray* list, int32_t k) {
  return static_cast<const zel_iarray*>(zel_parray_get(list, k));
}

// The pixel buffer, addressed by column and height (height 0 is the bottom row). Pixels
// outside the image are left out, so a line never wraps into a neighbouring row.
class Canvas {
 public:
  Canvas(uint8_t* pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void plot(int64_t column, int64_t height, uint8_t value) {
    int64_t row = height_ - height - 1;
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
    pixels_[row * width_ + column] = value;
  }

 private:
  uint8_t* pixels_;
  int width_;
  int height_;
};

// Where the drawing area lies in the image and how values become pixels.
struct Frame {
  int offset_x = 0;
  int offset_y = 0;
  double xscale = 0.0;
  double yscale = 0.0;
  int32_t zero = 0;  // height of the value 0 above the offset
};

// Two points in the same pixel column: the run from py0 towards the new point's height,
// stopping one pixel short of it.
void draw_vertical_step(Canvas& canvas, const Frame& f, int32_t py0, double vx, double vy,
                        uint8_t value) {
  int64_t column = trunc_int(f.offset_x + vx);
  if (column < 0 || column >= canvas.width()) return;
  int64_t end = trunc_int(vy);
  int64_t first = py0;
  int64_t last = py0;
  if (py0 > vy) {
    first = end + 1;
  } else {
    last = end - 1;
  }
  // Only the values whose height lies within the image; the run never walks past it.
  int64_t base = static_cast<int64_t>(f.offset_y) + f.zero;
  first = std::max(first, -base);
  last = std::min(last, canvas.height() - 1 - base);
  for (int64_t y = first; y <= last; ++y)
    canvas.plot(column, base + y, value);
}

// A step to a column further right. Steep steps (two or more pixels of rise or fall per
// pixel of run) go in 0.3-pixel steps with every pixel doubled one row lower, so the line
// has no gaps. The step ends at the image's right edge.
void draw_sloped_step(Canvas& canvas, const Frame& f, int32_t px0, int32_t py0, double vx,
                      double vy, uint8_t value) {
  const int32_t end = trunc_int(vx);
  const double slope = (py0 - vy) / (vx - px0);
  const int32_t cut = trunc_int(slope);
  const bool steep = cut > 1 || cut < -1;
  const double dx = steep ? 0.3 : 1.0;
  double x = px0;
  double y = py0;
  while (trunc_int(x) < end) {
    y = y - slope * dx;
    int64_t column = trunc_int(f.offset_x + x);
    if (column >= canvas.width()) break;
    int64_t height = trunc_int(f.offset_y + y + f.zero);
    canvas.plot(column, height, value);
    if (steep) canvas.plot(column, height - 1, value);
    x = x + dx;
  }
}

// One series, from the chart's origin through its points 1, 2, … (point 0 is the start
// of the timeline and is not drawn).
void draw_series(Canvas& canvas, const Frame& f, const zel_iarray* xs, const zel_iarray* ys,
                 uint8_t value) {
  const int32_t length = std::min(zel_iarray_length(xs), zel_iarray_length(ys));
  int32_t px0 = 0;
  int32_t py0 = 0;
  for (int32_t l = 1; l < length; ++l) {
    // A time before the game's start is a damaged time stamp: it counts as the start, so
    // no step walks left of the image.
    const double vx = std::max(zel_iarray_get(xs, l), int32_t{0}) * f.xscale;
    const double vy = zel_iarray_get(ys, l) * f.yscale;
    const int32_t column = trunc_int(vx);
    if (px0 == column) {
      draw_vertical_step(canvas, f, py0, vx, vy, value);
    } else if (px0 < column) {
      draw_sloped_step(canvas, f, px0, py0, vx, vy, value);
    }
    px0 = column;
    py0 = trunc_int(vy);
  }
}

}  // namespace

bool draws_quietly(const ChartSeries& series) {
  const int32_t lines = series.xs ? series.xs->count : 0;
  if (lines < 1 || !series.ys || series.ys->count < lines) return false;
  for (int32_t k = 0; k < series.ys->count; ++k) {
    if (!series.ys->elems[k] || (k < lines && !series.xs->elems[k])) return false;
  }
  return true;
}

TimelineImage blank_timeline(const ChartArgs& args) {
  TimelineImage image;
  image.width = args.width;
  image.height = args.height;
  if (args.width <= 0 || args.height <= 0) return image;
  image.pixels.reset(static_cast<uint8_t*>(
      std::calloc(static_cast<size_t>(args.width) * static_cast<size_t>(args.height), 1)));
  return image;
}

TimelineImage draw_timeline(const zel_parray* xs, const zel_parray* ys, const ChartArgs& args) {
  TimelineImage image = blank_timeline(args);
  if (image.pixels) draw_timeline_into(image, xs, ys, args);
  return image;
}

void draw_timeline_into(TimelineImage& image, const zel_parray* xs, const zel_parray* ys,
                        const ChartArgs& args) {
  Canvas canvas(image.pixels.get(), args.width, args.height);

  Frame f;
  f.offset_x = std::max(args.offset_x, 0);
  f.offset_y = std::max(args.offset_y, 0);
  const int64_t right = static_cast<int64_t>(args.width) - args.margin_right;
  const int64_t top = static_cast<int64_t>(args.height) - args.margin_top;

  int32_t ymax = 0;
  int32_t ymin = 0;
  for (int32_t k = 0; k < zel_parray_length(ys); ++k) {
    ymax = std::max(ymax, zel_iarray_max(series_at(ys, k)));
    ymin = std::min(ymin, zel_iarray_min(series_at(ys, k)));
  }
  const int32_t xmax = zel_iarray_max(series_at(xs, 0));

  f.xscale = static_cast<double>(right - f.offset_x) / (static_cast<double>(xmax) + 1.0);
  f.yscale = static_cast<double>(top - f.offset_y) /
             (static_cast<double>(ymax) - static_cast<double>(ymin) + 1.0);
  f.zero = trunc_int(-static_cast<double>(ymin) * f.yscale + 1.0);

  const int64_t base_end = std::min<int64_t>(right, args.width);
  for (int64_t column = f.offset_x; column < base_end; ++column)
    canvas.plot(column, f.zero, kBaseLineValue);

  // A first series that ends before the game's start, or a drawing area narrower than
  // nothing, leaves no time axis to draw on: the chart keeps only its base line.
  if (xmax < 0 || right < f.offset_x) return;
  for (int32_t k = 0; k < zel_parray_length(xs); ++k) {
    draw_series(canvas, f, series_at(xs, k), series_at(ys, k), static_cast<uint8_t>(k + 1));
  }
}

bool render_timeline(const char* path, const zel_parray* xs, const zel_parray* ys,
                     const ChartArgs& args, const Palette& palette) {
  TimelineImage image = draw_timeline(xs, ys, args);
  if (!image.pixels) return true;
  return write_png(path, image.pixels.get(), image.width, image.height, palette.colors);
}
