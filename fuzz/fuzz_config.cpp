// Fuzz target: arbitrary bytes as the configuration files, maps.txt and colors.txt.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "charts/palette.h"
#include "log/map_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each process writes every input to one file named by its pid. The same bytes are read first as
  // map names, then as colours.
  static const std::string path = "/tmp/korvane-fuzz-config-" + std::to_string(getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  // Bytes rejected as map names end the input before the palette is tried.
  if (!map_names_load(path.c_str())) return 0;
  map_long_name("q3dm17");
  map_names_free();

  auto palette = palette_new();
  if (!palette_load(*palette, path.c_str())) return 0;
  // Queries indexes -1, 36, 73 and so on, up to 221.
  for (int i = -1; i <= 256; i += 37)
    palette_hex(*palette, i);
  return 0;
}
