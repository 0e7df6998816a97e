#pragma once
// Writing the fixed fragments and integers of a table without reading a format string: the
// hot table cells go straight into the page's stdio buffer. A call lists the fragment's
// pieces in order, texts and integers, and writes the bytes fprintf would:
//   write_fragments(out, "<td align=center>", count, "</td>")
// writes what fprintf(out, "<td align=center>%i</td>", count) writes. An integer is written
// as "%i" writes it; a text as it stands, so a std::string's c_str() writes what "%s" of it
// would (up to its first NUL byte). Doubles keep their printf formats in the writers.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

// Writes text as it stands.
void write_text(std::FILE* out, std::string_view text);

// Writes value as "%i" does: decimal, a '-' before a negative value, no padding.
void write_int(std::FILE* out, int value);

// Gathers the pieces of one fragment and writes them with one call; a fragment longer than
// the buffer goes out in several.
class FragmentBuffer {
 public:
  explicit FragmentBuffer(std::FILE* out) : out_(out) {}
  FragmentBuffer(const FragmentBuffer&) = delete;
  FragmentBuffer& operator=(const FragmentBuffer&) = delete;
  ~FragmentBuffer() { flush(); }

  void add(std::string_view text) {
    if (size_ + text.size() > kCapacity) {
      add_long(text);
      return;
    }
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void add(int value);
  void flush();

 private:
  static constexpr size_t kCapacity = 256;
  // Adds a text that does not fit behind what is gathered.
  void add_long(std::string_view text);

  std::FILE* out_;
  size_t size_ = 0;
  char data_[kCapacity];
};

// Writes the pieces (texts and ints) one after the other.
template <typename... Pieces>
void write_fragments(std::FILE* out, const Pieces&... pieces) {
  FragmentBuffer buffer(out);
  (buffer.add(pieces), ...);
}

// Adds the pieces to a buffer that gathers several fragments (a row of cells) and writes
// them when it ends; nothing else may write to its stream while it lives.
template <typename... Pieces>
void write_fragments(FragmentBuffer& buffer, const Pieces&... pieces) {
  (buffer.add(pieces), ...);
}
