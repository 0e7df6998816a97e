#pragma once
// Test helpers: charts made up for the chart writers' tests, drawn or as series.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "charts/timeline_canvas.h"
#include "tools/zel_iarray.h"
#include "tools/zel_parray.h"

namespace testing_support {

// A width x height image whose pixels follow a small generator: noise compresses badly,
// so the image takes the library through many blocks of output.
inline TimelineImage noise_image(int width, int height, unsigned seed) {
  TimelineImage image;
  image.width = width;
  image.height = height;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.pixels.reset(static_cast<uint8_t*>(std::malloc(size)));
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    image.pixels[i] = static_cast<uint8_t>(seed >> 16);
  }
  return image;
}

// One series: its x values (seconds) and y values.
struct Points {
  std::vector<int32_t> x;
  std::vector<int32_t> y;
};

// Series given as plain numbers, and the two lists draw_timeline reads.
class SeriesSet {
 public:
  explicit SeriesSet(const std::vector<Points>& series) {
    for (const Points& s : series) {
      xs_arrays_.emplace_back(to_array(s.x));
      ys_arrays_.emplace_back(to_array(s.y));
      zel_parray_push(xs_.get(), xs_arrays_.back().get());
      zel_parray_push(ys_.get(), ys_arrays_.back().get());
    }
  }
  const zel_parray* xs() const { return xs_.get(); }
  const zel_parray* ys() const { return ys_.get(); }
  ChartSeries series(const ChartArgs& args) const { return {xs(), ys(), args}; }

 private:
  static zel_iarray_ptr to_array(const std::vector<int32_t>& values) {
    zel_iarray_ptr a(zel_iarray_new(4));
    for (int32_t v : values)
      zel_iarray_push(a.get(), v);
    return a;
  }

  std::vector<zel_iarray_ptr> xs_arrays_;
  std::vector<zel_iarray_ptr> ys_arrays_;
  zel_parray_ptr xs_{zel_parray_new(4)};
  zel_parray_ptr ys_{zel_parray_new(4)};
};

}  // namespace testing_support
