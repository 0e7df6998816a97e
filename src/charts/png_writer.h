#pragma once
// Writes the 8-bit palette PNG images of the charts. An image is written in two steps: the
// file is begun and the PNG library set up on the thread that drew the chart (so a file
// that cannot be created is reported in order), and the compression, the expensive part,
// may then run on another thread. Each file is written whole through the output writer
// (output/output_file.h): the old chart stays until the new one is complete.
//
// Every row is stored with filter type none, and the pixels are deflated with the
// run-length strategy (Z_RLE; level 9, memory level 8, window 15, method 8). A chart is a
// palette image of thin lines on one background colour: its rows are long runs of one
// index, which is what run-length matching finds at a small fraction of the cost of the
// full search, and the row filters (chosen per row) only make such rows compress worse.
// On the 164 charts of a generated 1024-game site, recompressed from their own pixels:
//
//   settings                                           bytes   CPU per chart
//   filters none/sub/Paeth per row, level 9, default    100%         32.8 ms
//   filter none, level 9, default strategy               82%         27.5 ms
//   filter none, level 6                                 93%          3.8 ms
//   filter none, Z_RLE (what is written)                 92%          1.55 ms
//
// So the run-length strategy makes the files smaller than the filters chosen per row did,
// and smaller than a level-6 deflate, at about a twentieth of the CPU time (compressing the
// charts was almost all of a fresh site's run). Header, palette and pixels are the same
// under every one of these settings; only the compressed bytes differ.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "charts/palette.h"
#include "output/file_stamp.h"
#include "output/output_file.h"

// How finish() ended.
enum class PngOutcome {
  written,        // the chart is in its file
  write_failed,   // the file could not be completed: "failed to write '<path>': <reason>"
  library_error,  // the library stopped: "ERROR FILE : %s" or "WARNING FILE : %s", then the
                  // system's reason when a write under it failed; the run is to end
};

// A chart image whose file is open and whose header, palette, filter and compression are
// set; finish() compresses the pixels into the file. Holds nothing (false) when the file
// or the library's state could not be made.
class PngEncoding {
 public:
  PngEncoding();
  ~PngEncoding();
  PngEncoding(PngEncoding&&) noexcept;
  PngEncoding& operator=(PngEncoding&&) noexcept;

  explicit operator bool() const { return state_ != nullptr; }

  // Writes the image and completes the file, on any thread; never ends the program and
  // prints nothing. Called once, on an encoding that holds something. When the file is
  // not written, the old file stays and message() holds the lines to print. When written
  // is given, it receives the stamp of the complete file, and is emptied otherwise.
  PngOutcome finish(std::optional<FileStamp>* written = nullptr);

  // The lines a failed finish(), or a begin_png that gave an empty encoding, is to be
  // reported with (empty otherwise), valid while this object lives.
  const char* message() const;

  // Why begin_png gave an empty encoding: write_failed when the library's state could not
  // be made (message() "  png_write_error"; the chart is left out, the run goes on),
  // library_error when the library stopped while setting up (message() its message; the
  // run is to end).
  PngOutcome begin_failure() const { return begin_failure_; }

  struct State;

 private:
  explicit PngEncoding(std::unique_ptr<State> state);
  PngEncoding(PngOutcome failure, std::string message);
  std::unique_ptr<State> state_;
  PngOutcome begin_failure_ = PngOutcome::written;
  std::string begin_message_;
  friend PngEncoding begin_png(OutputFile, const uint8_t*, int, int,
                               const std::array<Rgb, kPaletteSize>&);
};

// Sets the library up to write into file, begun and open, a width x height image whose
// pixels (row by row from the top, one palette index a byte) use the 256 colours given.
// The pixels are only lent: they must stay until finish(). Prints nothing and never ends
// the program: when the library's state cannot be made or the library stops while setting
// up, the encoding is empty and says why (begin_failure(), message()); the file is dropped
// and the old one stays.
PngEncoding begin_png(OutputFile file, const uint8_t* pixels, int width, int height,
                      const std::array<Rgb, kPaletteSize>& colors);

// Both steps at once, into the file at file_name (begin_output_file): true when the image
// is in its file. When the file cannot be begun, prints "  png_write_error" and the
// failure line and returns false; when it cannot be completed, prints the failure line
// and returns false (the old file stays); an error or warning of the PNG library ends the
// program with its message.
[[nodiscard]] bool write_png(const char* file_name, const uint8_t* pixels, int width, int height,
                             const std::array<Rgb, kPaletteSize>& colors);

// What, besides the size, the palette and the pixels, decides the bytes of a chart file:
// the writer's format version (which changes with any setting that changes the bytes
// written) and the versions of the PNG and compression libraries the program runs with.
// Text that lives as long as the program.
const char* png_writer_signature();
