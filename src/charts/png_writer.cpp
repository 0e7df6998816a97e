#include "charts/png_writer.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "log/fatal_error.h"
#include "tools/file_handle.h"

struct PngEncoding::State {
  RewriteHandle file;  // closing it cuts the file after the bytes written
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  // The message of a library error or warning. A fixed buffer: keeping it needs no memory,
  // so a worker thread never reaches the out-of-memory handler that ends the program.
  char message[1024] = {};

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

PngEncoding begin_png(const char* file_name, const uint8_t* pixels, int width, int height,
                      const std::array<Rgb, kPaletteSize>& colors) {
  auto state = std::make_unique<PngEncoding::State>();
  state->file = open_for_rewrite(file_name);
  if (!state->file) {
    std::fprintf(stderr, "  png_write_error\n");
    return PngEncoding();
  }
  state->rows.resize(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    state->rows[static_cast<size_t>(r)] =
        const_cast<png_bytep>(pixels + static_cast<size_t>(r) * static_cast<size_t>(width));
  }
  state->png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, state.get(), on_png_error, on_png_warning);
  if (!state->png) {
    std::fprintf(stderr, "  png_write_error\n");
    return PngEncoding();
  }
  state->info = png_create_info_struct(state->png);
  if (!state->info) {
    std::fprintf(stderr, "  png_write_error\n");
    return PngEncoding();
  }
  png_color table[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb& c = colors[static_cast<size_t>(i)];
    table[i] = {c[0], c[1], c[2]};
  }
  PngEncoding::State& s = *state;
  const bool ready = guarded(s, [&s, &table, width, height] {
    png_init_io(s.png, s.file.get());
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
    char message[sizeof s.message];
    std::snprintf(message, sizeof message, "%s", s.message);
    state.reset();  // the file is closed, and holds nothing
    fatal_error("%s", message);
  }
  return PngEncoding(std::move(state));
}

const char* PngEncoding::finish(std::optional<FileStamp>* written) {
  State& s = *state_;
  if (written) written->reset();
  const bool encoded = guarded(s, [&s] {
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, s.info);
  });
  png_destroy_write_struct(&s.png, &s.info);
  if (!encoded) {
    s.file.reset();
    return s.message;
  }
  // Closed by hand rather than by the handle, so that the stamp is taken after the last
  // change to the file (the cut) and only when every byte is known to be in it.
  std::FILE* f = s.file.release();
  const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
  const off_t end = ftello(f);
  const bool cut = end >= 0 && ftruncate(fileno(f), end) == 0;
  const std::optional<FileStamp> stamp = descriptor_stamp(fileno(f));
  const bool complete = std::fclose(f) == 0 && flushed && cut;
  if (written && complete) *written = stamp;
  return nullptr;
}

const char* png_writer_signature() {
  static const std::string signature = "korvane-png " + std::to_string(kFormatVersion) +
                                       ", libpng " + png_get_libpng_ver(nullptr) + ", zlib " +
                                       zlibVersion();
  return signature.c_str();
}

void write_png(const char* file_name, const uint8_t* pixels, int width, int height,
               const std::array<Rgb, kPaletteSize>& colors) {
  PngEncoding encoding = begin_png(file_name, pixels, width, height, colors);
  if (!encoding) return;
  if (const char* failure = encoding.finish()) fatal_error("%s", failure);
}
