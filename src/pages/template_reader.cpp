/*
 * Splits a template into text chunks and tags by scanning the reader's current block with memchr
 * for '<' or '>'. peek refills that block only once it is used up, so both reading functions loop
 * across block boundaries. take copies straight out of the block, and each read ends the caller's
 * buffer with a zero, so that buffer needs limit + 1 bytes.
 */
#include "pages/template_reader.h"

#include <algorithm>
#include <cstring>


namespace {
constexpr size_t kBlockSize = 64 * 1024;
}  // namespace

TemplateReader::TemplateReader(std::FILE* file)
    : file_(file), buffer_(kBlockSize), block_(buffer_.data()) {}

// The whole text is one block; once it is used up, peek's refill finds no file and reports the
// end.
TemplateReader::TemplateReader(std::string_view text) : block_(text.data()), end_(text.size()) {}

int TemplateReader::peek() {
  if (pos_ == end_) {
    pos_ = 0;
    end_ = file_ ? std::fread(buffer_.data(), 1, buffer_.size(), file_) : 0;
    block_ = buffer_.data();
    if (end_ == 0) {
      at_end_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(block_[pos_]);
}

void TemplateReader::take(char* out, size_t n) {
  std::memcpy(out, block_ + pos_, n);
  pos_ += n;
}

size_t read_template_text(TemplateReader& in, char* buffer, size_t limit) {
  size_t length = 0;
  while (length < limit && in.peek() >= 0) {
    const size_t room = std::min(limit - length, in.available());
    const void* stop = std::memchr(in.data(), '<', room);
    // The '<' itself stays unread, so the next tag read starts on it.
    const size_t n = stop ? static_cast<size_t>(static_cast<const char*>(stop) - in.data()) : room;
    in.take(buffer + length, n);
    length += n;
    if (stop) break;
  }
  buffer[length] = '\0';
  return length;
}

TemplateTag read_template_tag(TemplateReader& in, char* buffer, size_t limit) {
  size_t length = 0;
  bool closed = false;
  while (length < limit && in.peek() >= 0) {
    const size_t room = std::min(limit - length, in.available());
    const void* stop = std::memchr(in.data(), '>', room);
    const size_t n =
        stop ? static_cast<size_t>(static_cast<const char*>(stop) - in.data()) + 1 : room;
    in.take(buffer + length, n);
    length += n;
    if (stop) {
      closed = true;
      break;
    }
  }
  buffer[length] = '\0';
  return {length, closed};
}
