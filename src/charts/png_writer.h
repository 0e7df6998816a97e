#pragma once
// Writes the 8-bit palette PNG images of the charts.

#include <array>
#include <cstdint>

#include "charts/palette.h"

// Writes a width x height image whose pixels (row by row from the top, one palette index
// a byte) use the 256 colours given. When the file cannot be created, prints
// "  png_write_error" and returns; an error or warning of the PNG library ends the
// program (the pages written so far are flushed, since they are stdio streams).
void write_png(const char* file_name, const uint8_t* pixels, int width, int height,
               const std::array<Rgb, kPaletteSize>& colors);
