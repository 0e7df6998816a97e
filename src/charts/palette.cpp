/*
 * Builds palettes from a table of 17 defaults, lets a colour file override entries in file order,
 * and formats entries as hex text. Start with palette_new and then call palette_load, because
 * palette_load only overwrites the entries it reads. Entries past the table stay 0, because the
 * array is value-initialised.
 */
#include "charts/palette.h"

#include <cstdio>
#include <string_view>

#include "log/config_file.h"
#include "runtime/console.h"
#include "log/int_scan.h"
#include "tools/zel_tfile.h"

namespace {

constexpr Rgb kDefaults[] = {
    {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},
    {255, 0, 255},   {0, 255, 255},   {255, 255, 255}, {128, 128, 128}, {128, 0, 0},
    {0, 128, 0},     {0, 0, 128},     {128, 128, 0},   {128, 0, 128},   {0, 128, 128},
    {100, 100, 100}, {100, 100, 128},
};

}  // namespace

std::unique_ptr<Palette> palette_new() {
  auto palette = std::make_unique<Palette>();
  // Only the table's 17 entries are copied, which leaves indices 17 to 255 as 0.
  for (size_t i = 0; i < std::size(kDefaults); ++i)
    palette->colors[i] = kDefaults[i];
  return palette;
}

bool palette_load(Palette& palette, const char* path) {
  zel_tfile_ptr file = open_config_file(path);
  if (!file) return false;
  int n = 0;
  while (!zel_tfile_eof(file.get())) {
    zel_string_ptr line(zel_tfile_getLine(file.get()));
    const char* text = zel_string_get(line.get());
    // Once 256 entries are stored, the loop keeps reading to the end of the file but uses no more
    // lines.
    if (!text || text[0] == '#' || n >= kPaletteSize) continue;
    std::string_view view = text;
    size_t pos = 0;
    int32_t red, green, blue;
    if (scan_int(view, pos, red) && scan_int(view, pos, green) && scan_int(view, pos, blue)) {
      // Only the low 8 bits count: -1 & 0xff gives 255, and 300 & 0xff gives 44.
      palette.colors[static_cast<size_t>(n++)] = {static_cast<uint8_t>(red & 0xff),
                                                  static_cast<uint8_t>(green & 0xff),
                                                  static_cast<uint8_t>(blue & 0xff)};
    }
  }
  (void)read_to_its_end(*file, path);  // the entries read before a failure are kept
  print_progress("  loaded %i palette-entries from %s\n", n, path);
  return true;
}

const char* palette_hex(const Palette& palette, int index) {
  thread_local char hex[7];
  Rgb c{0, 0, 0};
  // An index outside 0..255 leaves c at 0, so the text is "000000".
  if (index >= 0 && index < kPaletteSize) c = palette.colors[static_cast<size_t>(index)];
  // The buffer has 7 bytes: six hex digits plus the terminating null.
  std::snprintf(hex, sizeof hex, "%02x%02x%02x", c[0], c[1], c[2]);
  return hex;
}

void palette_del(std::unique_ptr<Palette>& palette) {
  palette.reset();
}
