#include "charts/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "log/fatal_error.h"
#include "tools/file_handle.h"

namespace {

[[noreturn]] void on_png_error(png_structp, png_const_charp message) {
  fatal_error("ERROR FILE : %s\n", message);
}

[[noreturn]] void on_png_warning(png_structp, png_const_charp message) {
  fatal_error("WARNING FILE : %s\n", message);
}

}  // namespace

void write_png(const char* file_name, const uint8_t* pixels, int width, int height,
               const std::array<Rgb, kPaletteSize>& colors) {
  FileHandle file = open_file(file_name, "wb");
  if (!file) {
    std::fprintf(stderr, "  png_write_error\n");
    return;
  }
  std::vector<png_color> table(kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i) {
    table[static_cast<size_t>(i)] = {colors[static_cast<size_t>(i)][0],
                                     colors[static_cast<size_t>(i)][1],
                                     colors[static_cast<size_t>(i)][2]};
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    rows[static_cast<size_t>(r)] =
        const_cast<png_bytep>(pixels + static_cast<size_t>(r) * static_cast<size_t>(width));
  }

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  if (!png) {
    std::fprintf(stderr, "  png_write_error\n");
    return;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fprintf(stderr, "  png_write_error\n");
    return;
  }
  png_init_io(png, file.get());
  png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_PAETH);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 8);
  png_set_compression_strategy(png, 0);
  png_set_compression_window_bits(png, 15);
  png_set_compression_method(png, 8);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, table.data(), kPaletteSize);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}
