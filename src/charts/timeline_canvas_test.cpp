#include "charts/timeline_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testing/chart_images.h"
#include "testing/temp_dir.h"
#include "tools/zel_iarray.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using testing_support::Points;
using testing_support::SeriesSet;

// The image row by row from the top: '.' for 0, the digit of a value up to 9.
std::vector<std::string> rows_of(const TimelineImage& image) {
  std::vector<std::string> rows;
  for (int r = 0; r < image.height; ++r) {
    std::string row;
    for (int c = 0; c < image.width; ++c) {
      uint8_t v = image.pixels[static_cast<size_t>(r * image.width + c)];
      row += v == 0 ? '.' : v <= 9 ? static_cast<char>('0' + v) : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

ChartArgs sized(int width, int height) {
  ChartArgs args;
  args.width = width;
  args.height = height;
  return args;
}

std::vector<std::string> draw_rows(const std::vector<Points>& series, const ChartArgs& args) {
  SeriesSet set(series);
  return rows_of(draw_timeline(set.xs(), set.ys(), args));
}

// Charts whose every pixel is known, each with the rule it shows.
struct PictureCase {
  const char* name;
  int width;
  int height;
  std::vector<Points> series;
  std::vector<std::string> rows;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class TimelinePicture : public testing::TestWithParam<PictureCase> {};

TEST_P(TimelinePicture, EveryPixel) {
  const PictureCase& c = GetParam();
  CaptureStderr();
  EXPECT_EQ(draw_rows(c.series, sized(c.width, c.height)), c.rows);
  EXPECT_EQ(GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, TimelinePicture,
    testing::Values(
        // xscale 11/7, yscale 1.75, zero 2: the second series dips below the base line.
        PictureCase{"TwoSeries",
                    12,
                    8,
                    {{{0, 3, 6}, {0, 2, 2}}, {{0, 6}, {0, -1}}},
                    {"............", "............", "....11111...", "..11........", ".1..........",
                     "18888888888.", "22222.......", ".....2222..."}},
        // A steep step (slope -25/6: 0.3-pixel steps, doubled pixels), a vertical run in
        // column 1 that stops one pixel short of y = 3, and a flat step.
        PictureCase{"SteepAndVertical",
                    10,
                    10,
                    {{{0, 1, 1, 4}, {0, 5, 2, 2}}},
                    {"..........", ".1........", ".1........", "11........", "11........",
                     "1111111...", "1.........", "1.........", "188888888.", ".........."}},
        // A slope of -1.5 cuts to -1: steps of one pixel, single pixels.
        PictureCase{"SlopeOneAndAHalf",
                    11,
                    5,
                    {{{0, 2, 9}, {0, 3, 3}}},
                    {".11111111..", "...........", "1..........", "8888888888.", "..........."}},
        // A slope of -2: steps of 0.3 pixel, each pixel doubled one row lower.
        PictureCase{"SlopeTwo",
                    11,
                    4,
                    {{{0, 1, 9}, {0, 2, 2}}},
                    {"111111111..", "1..........", "1888888888.", "1.........."}},
        // A later series runs past the first series' end: it stops at the right edge
        // instead of going on in the rows below.
        PictureCase{"PastFirstSeriesEnd",
                    12,
                    8,
                    {{{0, 6}, {0, 0}}, {{0, 6, 30}, {0, 1, 1}}},
                    {"............", "............", "............", "........2222", ".....222....",
                     "..222.......", "22111111188.", "............"}},
        // A far point (a damaged time stamp) ends at the right edge; points after it are
        // left of it and draw nothing.
        PictureCase{"FarPoint",
                    12,
                    8,
                    {{{0, 6}, {0, 0}}, {{0, INT32_MAX, 10}, {0, 0, 0}}},
                    {"............", "............", "............", "............", "............",
                     "............", "222222222222", "............"}},
        // A time before the game's start counts as the start: a vertical run at column 0
        // instead of a walk from far left of the image.
        PictureCase{"TimeBeforeStart",
                    12,
                    8,
                    {{{0, 6}, {0, 0}}, {{0, INT32_MIN, 6}, {0, 1, 1}}},
                    {"............", "............", "............", "222222222...", "2...........",
                     "2...........", "21111111188.", "............"}},
        // A steep step that overshoots the top: the pixels above the image, doubled ones
        // included, are left out.
        PictureCase{
            "SteepPastTop",
            3,
            12,
            {{{0, 1}, {0, 10}}},
            {"...", "1..", "1..", "...", "1..", "1..", "...", "1..", "1..", "...", "88.", "..."}},
        // A first series that ends before the start (xmax -1) has no time axis: only the
        // base line.
        PictureCase{"NegativeXmax",
                    6,
                    7,
                    {{{-1, -1}, {0, 5}}, {{0, 4}, {0, 3}}},
                    {"......", "......", "......", "......", "......", "88888.", "......"}},
        // Series k has the value k + 1, so the eighth shares the base line's value 8.
        PictureCase{"EighthSeries",
                    6,
                    4,
                    {{{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 0}},
                     {{0, 5}, {0, 1}}},
                    {"......", "..88..", "88778.", "......"}},
        // With a height of 1 the base line lies at row -1, and so does every line.
        PictureCase{"HeightOne", 5, 1, {{{0, 4}, {0, 3}}}, {"....."}}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(DrawTimeline, DefaultSizeFlatSeriesRunsOnTheBaseLine) {
  // 400 x 150: right 399, top 149; all values 0 put the base line at row 148 (zero 1),
  // columns 0 to 398. The flat series (xscale 399/101) covers columns 0 to 394 of it.
  auto rows = draw_rows({{{0, 100}, {0, 0}}}, ChartArgs{});
  ASSERT_EQ(rows.size(), 150u);
  EXPECT_EQ(rows[148], std::string(395, '1') + std::string(4, '8') + ".");
  for (int r = 0; r < 150; ++r) {
    if (r == 148) continue;
    EXPECT_EQ(rows[static_cast<size_t>(r)], std::string(400, '.')) << "row " << r;
  }
}

TEST(DrawTimeline, NegativeValuesMoveTheBaseLineUp) {
  // ymin -3 with yscale 40 / 4 = 10: zero 31, base line row 41 - 32 = 9. The vertical run
  // of the only step fills column 0 from height 31 down to height 2 (y 0 to -29), one
  // pixel short of y = -30.
  auto rows = draw_rows({{{0, 0}, {0, -3}}}, sized(10, 41));
  std::vector<std::string> expected(41, "..........");
  expected[9] = "188888888.";
  for (int r = 10; r <= 38; ++r)
    expected[static_cast<size_t>(r)][0] = '1';
  EXPECT_EQ(rows, expected);
}

TEST(DrawTimeline, OffsetsMoveTheOriginAndMarginsShrinkTheArea) {
  // Offsets 2 and 1, margins 1: xscale (9 - 2) / 7 = 1, yscale (7 - 1) / 3 = 2, zero 1.
  ChartArgs args = sized(10, 8);
  args.offset_x = 2;
  args.offset_y = 1;
  auto rows = draw_rows({{{0, 3, 6}, {0, 2, 2}}}, args);
  // The base line stays at height zero; the lines start at height OY + zero.
  EXPECT_EQ(rows,
            (std::vector<std::string>{"..........", "....1111..", "..........", "...1......",
                                      "..1.......", "..........", "..8888888.", ".........."}));
}

// The chart cache keeps the charts of an earlier run by what they are drawn from and the
// drawing's version: a change to the drawing must come with a new version. This pins the
// pixels of a few charts (steep, flat, negative, clipped, offset) to the version.
TEST(DrawTimeline, TheDrawingVersionNamesWhatIsDrawn) {
  uint64_t h = 14695981039346656037ull;
  const auto draw = [&h](const std::vector<Points>& series, const ChartArgs& args) {
    const SeriesSet set(series);
    const TimelineImage image = draw_timeline(set.xs(), set.ys(), args);
    for (size_t i = 0; i < static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
         ++i)
      h = (h ^ image.pixels[i]) * 1099511628211ull;
  };
  ChartArgs offset;
  offset.offset_x = 7;
  offset.offset_y = 5;
  offset.margin_right = 9;
  offset.margin_top = 4;
  draw({{{0, 10, 20, 400}, {0, 3, 50, -4}}, {{0, 300}, {0, 7}}}, ChartArgs());
  draw({{{0, 1, 2, 3}, {0, 0, 0, 0}}}, sized(40, 9));
  draw({{{-5, 30, 31, 90}, {0, -9, 12, 12}}, {{0, 45}, {0, 200}}}, offset);
  draw({{{0, 1000}, {0, 1}}}, sized(7, 300));
  EXPECT_EQ(std::make_pair(kChartDrawingVersion, h),
            std::make_pair(1, uint64_t{6366856184586734469ull}))
      << "the drawing changed: raise kChartDrawingVersion, or the charts of earlier runs are "
         "kept as they are, and pin the new pixels' hash with it";
}

TEST(DrawTimeline, EmptyListsPrintTheMissingSeriesAndDrawTheBaseLine) {
  zel_parray_ptr xs(zel_parray_new(1));
  zel_parray_ptr ys(zel_parray_new(1));
  CaptureStderr();
  TimelineImage image = draw_timeline(xs.get(), ys.get(), sized(4, 3));
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_parray : out of bounds-access\n"
            "  tools/zel_iarray : NULL-pointer access\n");
  EXPECT_EQ(rows_of(image), (std::vector<std::string>{"....", "888.", "...."}));
}

TEST(DrawTimeline, ZeroSizeHasNoPixelsAndReadsNoSeries) {
  zel_parray_ptr xs(zel_parray_new(1));
  zel_parray_ptr ys(zel_parray_new(1));
  for (ChartArgs args : {sized(0, 150), sized(400, 0), sized(0, 0)}) {
    CaptureStderr();
    TimelineImage image = draw_timeline(xs.get(), ys.get(), args);
    EXPECT_EQ(GetCapturedStderr(), "") << args.width << "x" << args.height;
    EXPECT_EQ(image.pixels, nullptr) << args.width << "x" << args.height;
  }
}

TEST(RenderTimeline, WritesThePngOnlyWhenTheChartHasPixels) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  SeriesSet set({{{0, 3, 6}, {0, 2, 2}}});
  const std::string drawn = (dir.path() / "drawn.png").string();
  const std::string empty = (dir.path() / "empty.png").string();
  CaptureStderr();
  EXPECT_TRUE(render_timeline(drawn.c_str(), set.xs(), set.ys(), sized(12, 8), *palette));
  EXPECT_TRUE(render_timeline(empty.c_str(), set.xs(), set.ys(), sized(0, 8), *palette));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::exists(drawn));
  EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
