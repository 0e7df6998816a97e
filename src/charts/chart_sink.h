#pragma once
// Where the timeline writers hand their charts to be drawn and written: the run's chart
// pool, which draws them (unless the chart cache keeps their files) and writes them into
// their files, or a page being written ahead on another thread, which draws them and keeps
// them until its page is committed (pages/page_render.h).

#include <string_view>

#include "charts/palette.h"
#include "charts/timeline_canvas.h"

class ChartSink {
 public:
  virtual ~ChartSink() = default;
  // Takes chart file name (relative to the output folder), to be drawn from series (which
  // it draws before it returns, if at all: the lists are only lent) and written with the
  // palette's colours. A chart with no pixels (a width or height of 0) is drawn for its
  // messages and writes no file.
  virtual void store(std::string_view name, const ChartSeries& series, const Palette& palette) = 0;
};
