#include "charts/png_writer.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/fatal_error.h"

struct PngEncoding::State {
  OutputFile file;  // replaces the old chart only once complete
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  // The message of a library error or warning. A fixed buffer: keeping it needs no memory,
  // so a worker thread never reaches the out-of-memory handler that ends the program.
  char message[1024] = {};
  std::string report;  // what finish() failed with

  ~State() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

namespace {

// The version of the bytes this writer makes of an image: to be raised with every change
// below that changes them (filters, compression settings, chunks written), so that charts
// written before are not taken for what the writer now makes.
constexpr int kFormatVersion = 2;

// The library's errors and warnings both stop the image: the message is kept and the
// library call in progress is left through its jump buffer (guarded below).
[[noreturn]] void keep_message(png_structp png, const char* format, png_const_charp text) {
  auto* state = static_cast<PngEncoding::State*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, format, text);
  png_longjmp(png, 1);
}

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  keep_message(png, "ERROR FILE : %s\n", message);
}

[[noreturn]] void on_png_warning(png_structp png, png_const_charp message) {
  keep_message(png, "WARNING FILE : %s\n", message);
}

// Runs the library calls of step with the error handlers' jump target set; false when
// one of them stopped with a message. Nothing here or in step has a destructor, so the
// jump skips none.
template <typename Step>
bool guarded(PngEncoding::State& state, const Step& step) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  step();
  return true;
}

}  // namespace

PngEncoding::PngEncoding() = default;
PngEncoding::~PngEncoding() = default;
PngEncoding::PngEncoding(PngEncoding&&) noexcept = default;
PngEncoding& PngEncoding::operator=(PngEncoding&&) noexcept = default;
PngEncoding::PngEncoding(std::unique_ptr<State> state) : state_(std::move(state)) {}
PngEncoding::PngEncoding(PngOutcome failure, std::string message)
    : begin_failure_(failure), begin_message_(std::move(message)) {}

PngEncoding begin_png(OutputFile file, const uint8_t* pixels, int width, int height,
                      const std::array<Rgb, kPaletteSize>& colors) {
  auto state = std::make_unique<PngEncoding::State>();
  state->file = std::move(file);
  state->rows.resize(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    state->rows[static_cast<size_t>(r)] =
        const_cast<png_bytep>(pixels + static_cast<size_t>(r) * static_cast<size_t>(width));
  }
  state->png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, state.get(), on_png_error, on_png_warning);
  if (!state->png) return PngEncoding(PngOutcome::write_failed, "  png_write_error\n");
  state->info = png_create_info_struct(state->png);
  if (!state->info) return PngEncoding(PngOutcome::write_failed, "  png_write_error\n");
  png_color table[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb& c = colors[static_cast<size_t>(i)];
    table[i] = {c[0], c[1], c[2]};
  }
  PngEncoding::State& s = *state;
  const bool ready = guarded(s, [&s, &table, width, height] {
    png_init_io(s.png, s.file.stream());
    png_set_filter(s.png, 0, PNG_FILTER_NONE);
    png_set_compression_level(s.png, 9);
    png_set_compression_mem_level(s.png, 8);
    png_set_compression_strategy(s.png, Z_RLE);
    png_set_compression_window_bits(s.png, 15);
    png_set_compression_method(s.png, 8);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(s.png, s.info, table, kPaletteSize);  // the library keeps a copy
  });
  if (!ready) {
    std::string message = s.message;
    state.reset();  // the new file is dropped, the old one stays
    return PngEncoding(PngOutcome::library_error, std::move(message));
  }
  return PngEncoding(std::move(state));
}

PngOutcome PngEncoding::finish(std::optional<FileStamp>* written) {
  State& s = *state_;
  if (written) written->reset();
  const bool encoded = guarded(s, [&s] {
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, s.info);
  });
  png_destroy_write_struct(&s.png, &s.info);
  if (!encoded) {
    // The library's message, then the system's reason when a write of the file failed
    // under it (its "Write Error").
    s.file.discard();
    s.report = s.message;
    s.report += s.file.failure();
    return PngOutcome::library_error;
  }
  if (!s.file.commit(written)) {
    s.report = s.file.failure();
    return PngOutcome::write_failed;
  }
  return PngOutcome::written;
}

const char* PngEncoding::message() const {
  return state_ ? state_->report.c_str() : begin_message_.c_str();
}

const char* png_writer_signature() {
  static const std::string signature = "korvane-png " + std::to_string(kFormatVersion) +
                                       ", libpng " + png_get_libpng_ver(nullptr) + ", zlib " +
                                       zlibVersion();
  return signature.c_str();
}

bool write_png(const char* file_name, const uint8_t* pixels, int width, int height,
               const std::array<Rgb, kPaletteSize>& colors) {
  OutputFile file = begin_output_file(file_name);
  if (!file) {
    std::fprintf(stderr, "  png_write_error\n%s", file.failure());
    return false;
  }
  PngEncoding encoding = begin_png(std::move(file), pixels, width, height, colors);
  if (!encoding) {
    if (encoding.begin_failure() == PngOutcome::library_error)
      fatal_error("%s", encoding.message());
    std::fputs(encoding.message(), stderr);
    return false;
  }
  switch (encoding.finish()) {
    case PngOutcome::written:
      return true;
    case PngOutcome::write_failed:
      std::fputs(encoding.message(), stderr);
      return false;
    case PngOutcome::library_error:
      fatal_error("%s", encoding.message());
  }
  return false;
}
