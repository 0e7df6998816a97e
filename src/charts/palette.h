#pragma once
// The 256 chart colours of a run: built-in defaults, overridden from entry 0 upwards by
// the lines of a colour file ("colors.txt" in the template folder), each "red green blue"
// as three integers of which the low 8 bits count.

#include <array>
#include <cstdint>
#include <memory>

using Rgb = std::array<uint8_t, 3>;
inline constexpr int kPaletteSize = 256;

struct Palette {
  std::array<Rgb, kPaletteSize> colors{};  // entry i is the colour of pixel value i
};

// A new palette holding the defaults.
std::unique_ptr<Palette> palette_new();

// Overrides entries from the colour file at path, opened for reading only; true after
// reading it, false (palette unchanged) when there is none to read: silently when it is
// missing, with the warning "failed to read '<path>': <reason>" when it exists but cannot
// be read (log/config_file.h). Comment lines start with '#';
// lines without three numbers and lines past the 256th entry are ignored.
[[nodiscard]] bool palette_load(Palette& palette, const char* path);

// Entry index as six lower-case hex digits, red first ("000000" outside 0..255), in a
// buffer of the calling thread, which its next call overwrites (pages are written on
// several threads).
const char* palette_hex(const Palette& palette, int index);

// Releases the palette; a null one is accepted.
void palette_del(std::unique_ptr<Palette>& palette);
