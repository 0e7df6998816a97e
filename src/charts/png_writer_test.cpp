#include "charts/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <optional>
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

// The stamp finish() gives is that of the file as it was left: taken after the cut of an
// earlier, longer file; none for a file that cannot be cut (a device).
TEST(PngEncoding, FinishGivesTheStampOfTheFileAsLeft) {
  testing_support::TempDir dir;
  const std::string path = dir.write("chart.png", std::string(100000, 'o'));
  auto palette = palette_new();
  const std::vector<uint8_t> pixels(64 * 32, 3);
  PngEncoding encoding = begin_png(path.c_str(), pixels.data(), 64, 32, palette->colors);
  ASSERT_TRUE(encoding);
  std::optional<FileStamp> stamp;
  EXPECT_EQ(encoding.finish(&stamp), nullptr);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp, file_stamp(path.c_str()));
  EXPECT_EQ(stamp->size, static_cast<int64_t>(testing_support::read_file(path).size()));
  EXPECT_LT(stamp->size, 100000);

  PngEncoding device = begin_png("/dev/null", pixels.data(), 64, 32, palette->colors);
  ASSERT_TRUE(device);
  stamp = FileStamp{};
  EXPECT_EQ(device.finish(&stamp), nullptr);
  EXPECT_FALSE(stamp);
}

TEST(PngWriterSignature, NamesTheFormatVersionAndTheLibraries) {
  const std::string signature = png_writer_signature();
  EXPECT_EQ(signature.rfind("korvane-png 1, libpng ", 0), 0u) << signature;
  EXPECT_NE(signature.find(png_get_libpng_ver(nullptr)), std::string::npos) << signature;
  EXPECT_NE(signature.find(", zlib "), std::string::npos) << signature;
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
