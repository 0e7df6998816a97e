#pragma once
// Test helper: drawn charts made up for the chart writers' tests.

#include <cstdint>
#include <cstdlib>

#include "charts/timeline_canvas.h"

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

}  // namespace testing_support
