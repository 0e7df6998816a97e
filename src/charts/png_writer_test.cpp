#include "charts/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "charts/timeline_canvas.h"
#include "testing/chart_images.h"
#include "testing/file_limit.h"
#include "testing/temp_dir.h"
#include "tools/zel_iarray.h"
#include "tools/zel_parray.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(WritePng, PaletteImageReadsBack) {
  testing_support::TempDir dir;
  std::string path = (dir.path() / "chart.png").string();
  auto palette = palette_new();
  const std::vector<uint8_t> pixels = {0, 1, 2, 3, 7, 16, 255, 8};
  ASSERT_TRUE(write_png(path.c_str(), pixels.data(), 4, 2, palette->colors));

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

// The pixels of a PNG file as the PNG library reads them back, row by row from the top.
std::vector<uint8_t> decoded_pixels(const std::string& path, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), static_cast<png_uint_32>(width));
  EXPECT_EQ(png_get_image_height(png, info), static_cast<png_uint_32>(height));
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r)
    rows[static_cast<size_t>(r)] = pixels.data() + static_cast<size_t>(r) * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return pixels;
}

// The image data of a PNG file as stored: its IDAT chunks joined and inflated, each row
// led by its filter type byte. Empty when the file is not a PNG or does not inflate.
std::string stored_rows(const std::string& bytes) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (bytes.compare(0, signature.size(), signature) != 0) return {};
  std::string deflated;
  for (size_t at = signature.size(); at + 12 <= bytes.size();) {
    const auto byte = [&](size_t i) {
      return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i]));
    };
    const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (bytes.compare(at + 4, 4, "IDAT") == 0) deflated.append(bytes, at + 8, length);
    at += 12 + static_cast<size_t>(length);
  }
  std::string inflated;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  int status = Z_OK;
  while (status == Z_OK) {
    char chunk[4096];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    inflated.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  return status == Z_STREAM_END ? inflated : std::string();
}

// A chart as the default site draws a game's frags: 880 x 220, eight players whose frags
// climb in steps at different paces over twenty minutes, one of them below 0.
TimelineImage drawn_chart() {
  zel_parray_ptr xs(zel_parray_new(8));
  zel_parray_ptr ys(zel_parray_new(8));
  std::vector<zel_iarray_ptr> arrays;
  for (int k = 0; k < 8; ++k) {
    arrays.emplace_back(zel_iarray_new(64));
    zel_iarray* x = arrays.back().get();
    arrays.emplace_back(zel_iarray_new(64));
    zel_iarray* y = arrays.back().get();
    int frags = 0;
    for (int t = 0; t <= 1200; t += 7 + 3 * k) {
      frags += (t / 60 + k) % 5 == 0 ? -1 : 1;
      zel_iarray_push(x, t);
      zel_iarray_push(y, k == 7 ? -frags / 3 : frags);
    }
    zel_parray_push(xs.get(), x);
    zel_parray_push(ys.get(), y);
  }
  ChartArgs args;
  args.width = 880;
  args.height = 220;
  return draw_timeline(xs.get(), ys.get(), args);
}

TimelineImage one_colour(int width, int height, uint8_t value) {
  TimelineImage image;
  image.width = width;
  image.height = height;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.pixels.reset(static_cast<uint8_t*>(std::malloc(size)));
  std::fill(image.pixels.get(), image.pixels.get() + size, value);
  return image;
}

struct ImageCase {
  const char* name;
  TimelineImage (*make)();
};

void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredImage : public testing::TestWithParam<ImageCase> {};

// Whatever the image, the file gives back the drawing buffer's every pixel, and stores
// every row unfiltered (filter type 0) with the pixels as they are.
TEST_P(StoredImage, HoldsTheBufferUnfiltered) {
  const TimelineImage image = GetParam().make();
  ASSERT_TRUE(image.pixels);
  const size_t width = static_cast<size_t>(image.width);
  const std::vector<uint8_t> drawn(image.pixels.get(),
                                   image.pixels.get() + width * static_cast<size_t>(image.height));
  testing_support::TempDir dir;
  const std::string path = (dir.path() / "chart.png").string();
  auto palette = palette_new();
  ASSERT_TRUE(write_png(path.c_str(), drawn.data(), image.width, image.height, palette->colors));

  EXPECT_EQ(decoded_pixels(path, image.width, image.height), drawn);
  const std::string stored = stored_rows(testing_support::read_file(path));
  ASSERT_EQ(stored.size(), (width + 1) * static_cast<size_t>(image.height));
  for (int r = 0; r < image.height; ++r) {
    const size_t at = static_cast<size_t>(r) * (width + 1);
    EXPECT_EQ(stored[at], 0) << "filter type of row " << r;
    EXPECT_EQ(stored.compare(at + 1, width, reinterpret_cast<const char*>(&drawn[at - r]), width),
              0)
        << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WritePng, StoredImage,
    testing::Values(ImageCase{"DrawnChart", drawn_chart},
                    ImageCase{"Noise", [] { return testing_support::noise_image(97, 31, 5); }},
                    ImageCase{"OneColour", [] { return one_colour(64, 32, 3); }},
                    ImageCase{"OnePixel", [] { return one_colour(1, 1, 255); }}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(WritePng, UnwritablePathIsReported) {
  auto palette = palette_new();
  const uint8_t pixel = 0;
  CaptureStderr();
  EXPECT_FALSE(write_png("/nonexistent-folder/x.png", &pixel, 1, 1, palette->colors));
  EXPECT_EQ(GetCapturedStderr(),
            "  png_write_error\n"
            "failed to write '/nonexistent-folder/x.png': No such file or directory\n");
}

// The PNG library's complaints end the run through fatal_error, with status 255.
TEST(WritePngDeathTest, LibraryWarningEndsTheRun) {
  testing_support::TempDir dir;
  std::string path = (dir.path() / "empty.png").string();
  auto palette = palette_new();
  const uint8_t pixel = 0;
  EXPECT_EXIT((void)write_png(path.c_str(), &pixel, 0, 1, palette->colors),
              testing::ExitedWithCode(255), "^WARNING FILE : Image width is zero in IHDR\n$");
}

// The chart is replaced only once complete: a library error keeps the earlier chart.
TEST(WritePngDeathTest, AChartFileEndedByTheLibraryKeepsTheEarlierOne) {
  testing_support::TempDir dir;
  const std::string path = dir.write("chart.png", "an earlier chart");
  auto palette = palette_new();
  const uint8_t pixel = 0;
  EXPECT_EXIT((void)write_png(path.c_str(), &pixel, 0, 1, palette->colors),
              testing::ExitedWithCode(255), "^WARNING FILE : Image width is zero in IHDR\n$");
  EXPECT_EQ(testing_support::read_file(path), "an earlier chart");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";
}

// The stamp finish() gives is that of the file as it was left, in place of an earlier,
// longer one.
TEST(PngEncoding, FinishGivesTheStampOfTheFileAsLeft) {
  testing_support::TempDir dir;
  const std::string path = dir.write("chart.png", std::string(100000, 'o'));
  auto palette = palette_new();
  const std::vector<uint8_t> pixels(64 * 32, 3);
  PngEncoding encoding =
      begin_png(begin_output_file(path.c_str()), pixels.data(), 64, 32, palette->colors);
  ASSERT_TRUE(encoding);
  std::optional<FileStamp> stamp;
  EXPECT_EQ(encoding.finish(&stamp), PngOutcome::written);
  EXPECT_STREQ(encoding.message(), "");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp, file_stamp(path.c_str()));
  EXPECT_EQ(stamp->size, static_cast<int64_t>(testing_support::read_file(path).size()));
  EXPECT_LT(stamp->size, 100000);
}

// A device is never replaced by a chart.
TEST(WritePng, ADeviceInPlaceOfTheChartIsLeftAlone) {
  auto palette = palette_new();
  const uint8_t pixel = 0;
  CaptureStderr();
  EXPECT_FALSE(write_png("/dev/null", &pixel, 1, 1, palette->colors));
  EXPECT_EQ(GetCapturedStderr(),
            "  png_write_error\nfailed to write '/dev/null': not a regular file\n");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(PngWriterSignature, NamesTheFormatVersionAndTheLibraries) {
  const std::string signature = png_writer_signature();
  EXPECT_EQ(signature.rfind("korvane-png 2, libpng ", 0), 0u) << signature;
  EXPECT_NE(signature.find(png_get_libpng_ver(nullptr)), std::string::npos) << signature;
  EXPECT_NE(signature.find(", zlib "), std::string::npos) << signature;
}

// A write that fails under the library (here: past the largest file the process may
// write, as on a full disk) gives the library's "Write Error", then the system's reason;
// the run ends with status 255 and the earlier chart stays.
TEST(WritePngDeathTest, LibraryErrorEndsTheRunWithTheSystemsReason) {
  testing_support::TempDir dir;
  const std::string path = dir.write("chart.png", "an earlier chart");
  auto palette = palette_new();
  // Pixels that do not compress, so the image data outgrows every buffer on the way.
  const TimelineImage noise = testing_support::noise_image(256, 256, 9);
  EXPECT_EXIT(
      {
        testing_support::limit_file_size(4096);
        (void)write_png(path.c_str(), noise.pixels.get(), 256, 256, palette->colors);
      },
      testing::ExitedWithCode(255),
      "^ERROR FILE : Write Error\nfailed to write '" + path + "': File too large\n$");
  EXPECT_EQ(testing_support::read_file(path), "an earlier chart");
}

}  // namespace
