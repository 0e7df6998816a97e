#pragma once
// Where the timeline writers hand their drawn charts: the run's chart pool, which writes
// them into their files, or a page being written ahead on another thread, which keeps
// them until its page is committed (pages/page_render.h).

#include <string_view>

#include "charts/palette.h"
#include "charts/timeline_canvas.h"

class ChartSink {
 public:
  virtual ~ChartSink() = default;
  // Takes the drawn image of chart file name (relative to the output folder), to be
  // written with the palette's colours.
  virtual void store(std::string_view name, TimelineImage image, const Palette& palette) = 0;
};
