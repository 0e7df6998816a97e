#include "charts/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(WritePng, PaletteImageReadsBack) {
  testing_support::TempDir dir;
  std::string path = (dir.path() / "chart.png").string();
  auto palette = palette_new();
  const std::vector<uint8_t> pixels = {0, 1, 2, 3, 7, 16, 255, 8};
  write_png(path.c_str(), pixels.data(), 4, 2, palette->colors);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  png_uint_32 width, height;
  int depth, color_type, interlace, compression, filter;
  png_get_IHDR(png, info, &width, &height, &depth, &color_type, &interlace, &compression, &filter);
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(interlace, PNG_INTERLACE_NONE);
  png_colorp plte;
  int entries = 0;
  png_get_PLTE(png, info, &plte, &entries);
  EXPECT_EQ(entries, 256);
  EXPECT_EQ(plte[16].blue, 128);
  std::vector<uint8_t> read(8);
  png_bytep rows[2] = {read.data(), read.data() + 4};
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  EXPECT_EQ(read, pixels);
}

TEST(WritePng, UnwritablePathIsReported) {
  auto palette = palette_new();
  const uint8_t pixel = 0;
  CaptureStderr();
  write_png("/nonexistent-folder/x.png", &pixel, 1, 1, palette->colors);
  EXPECT_EQ(GetCapturedStderr(), "  png_write_error\n");
}

// The PNG library's complaints end the run through fatal_error, with status 255.
TEST(WritePngDeathTest, LibraryWarningEndsTheRun) {
  testing_support::TempDir dir;
  std::string path = (dir.path() / "empty.png").string();
  auto palette = palette_new();
  const uint8_t pixel = 0;
  EXPECT_EXIT(write_png(path.c_str(), &pixel, 0, 1, palette->colors), testing::ExitedWithCode(255),
              "^WARNING FILE : Image width is zero in IHDR\n$");
}

TEST(WritePngDeathTest, AChartFileEndedByTheLibraryHoldsNothingOfAnEarlierOne) {
  testing_support::TempDir dir;
  const std::string path = dir.write("chart.png", "an earlier chart");
  auto palette = palette_new();
  const uint8_t pixel = 0;
  EXPECT_EXIT(write_png(path.c_str(), &pixel, 0, 1, palette->colors), testing::ExitedWithCode(255),
              "^WARNING FILE : Image width is zero in IHDR\n$");
  EXPECT_EQ(testing_support::read_file(path), "");
}

TEST(WritePngDeathTest, LibraryErrorEndsTheRun) {
  // /dev/full takes the file open and fails every write: the library's write error.
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto palette = palette_new();
  // Pixels that do not compress, so the image data outgrows every buffer on the way.
  std::vector<uint8_t> pixels(256 * 256);
  uint32_t state = 1;
  for (uint8_t& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>(state >> 24);
  }
  EXPECT_EXIT(write_png("/dev/full", pixels.data(), 256, 256, palette->colors),
              testing::ExitedWithCode(255), "^ERROR FILE : Write Error\n$");
}

}  // namespace
