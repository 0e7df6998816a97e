#include "tables/html_out.h"

#include <charconv>
#include <cstring>

namespace {

// The most bytes "%i" writes for an int: a sign and ten digits.
constexpr size_t kIntDigits = 11;

// Writes size bytes. A page's stream is written by one thread only, so glibc's unlocked
// write serves and spares the stream's lock on every fragment.
void put(std::FILE* out, const char* data, size_t size) {
#if defined(__GLIBC__)
  fwrite_unlocked(data, 1, size, out);
#else
  std::fwrite(data, 1, size, out);
#endif
}

}  // namespace

void write_text(std::FILE* out, std::string_view text) {
  put(out, text.data(), text.size());
}

void write_int(std::FILE* out, int value) {
  char digits[kIntDigits];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  put(out, digits, static_cast<size_t>(end - digits));
}

void FragmentBuffer::add_long(std::string_view text) {
  flush();
  if (text.size() > kCapacity) {
    write_text(out_, text);
    return;
  }
  std::memcpy(data_, text.data(), text.size());
  size_ = text.size();
}

void FragmentBuffer::add(int value) {
  if (size_ + kIntDigits > kCapacity) flush();
  size_ = static_cast<size_t>(std::to_chars(data_ + size_, data_ + kCapacity, value).ptr - data_);
}

void FragmentBuffer::flush() {
  if (size_ > 0) put(out_, data_, size_);
  size_ = 0;
}
