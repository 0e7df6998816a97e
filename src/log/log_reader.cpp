#include "log/log_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kReadBufferSize = 1 << 18;

// Position of the first byte below 16 in [from, to), or `to`. Bytes from 128 up are
// ordinary text. Blocks are tested at a time; a block may look at up to kScanPad bytes
// past `to`, which the buffer keeps as padding, and what it finds there is ignored.
constexpr size_t kScanPad = kLineScanPad;

#if defined(__SSE2__)
size_t find_line_end(const unsigned char* data, size_t from, size_t to) {
  const __m128i fifteen = _mm_set1_epi8(15);
  for (size_t i = from; i < to; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // A byte is below 16 exactly when the unsigned minimum of it and 15 is the byte.
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, fifteen), block)));
    if (mask != 0) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      return at < to ? at : to;
    }
  }
  return to;
}
#else
size_t find_line_end(const unsigned char* data, size_t from, size_t to) {
  // Eight bytes at a time: a byte below 16 is one whose subtraction of 16 borrows while
  // its top bit is clear.
  constexpr uint64_t kSixteens = 0x1010101010101010ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = from;
  for (; i + 8 <= to; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    if (((word - kSixteens) & ~word & kHighBits) != 0) break;
  }
  for (; i < to; ++i) {
    if (data[i] < 16) return i;
  }
  return to;
}
#endif

// find_log_line, built into the reader's own loop: every line of a log passes here.
[[gnu::always_inline]] inline LineSpan split_line(const char* data, size_t from, size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  LineSpan line;
  size_t start = from;
  while (start < size && bytes[start] < 32)
    ++start;
  line.start = start;
  if (start == size) return line;
  // The line with its end byte fits in kLineLimit positions; scan for a byte below 16.
  const size_t available =
      size - start < LogReader::kLineLimit ? size - start : LogReader::kLineLimit;
  const size_t end = find_line_end(bytes + start, 1, available);
  if (end < available) {
    line.length = end;
    line.next = start + end + 1;
    line.complete = true;
  } else if (available == LogReader::kLineLimit) {
    // A line that fills every position: its 4096th character is dropped.
    line.length = LogReader::kLineLimit - 1;
    line.next = start + LogReader::kLineLimit;
    line.complete = true;
  }
  return line;
}

}  // namespace

LineSpan find_log_line(const char* data, size_t from, size_t size) {
  return split_line(data, from, size);
}

// The buffer is not cleared (a reader is made for every part of a log read on several
// threads): bytes are looked at only once they are read, and the padding behind them is
// cleared by every read.
LogReader::LogReader(std::FILE* file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kReadBufferSize + kScanPad)) {
  data_ = buffer_.get();
}

LogReader::LogReader(LogSource source)
    : source_(std::move(source)),
      buffer_(std::make_unique_for_overwrite<char[]>(kReadBufferSize + kScanPad)) {
  data_ = buffer_.get();
}

LogReader::LogReader(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()) {}

bool LogReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  // After a failed read nothing more is read: the log counts as ending there. Bytes in
  // memory are all there is.
  if (at_end_ || read_error_ != 0 || !buffer_) return false;
  // Move what is left to the front, then read as much as fits behind it.
  base_ += pos_;
  std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  const bool enough = read_until(want);
  // The searches look a little past the bytes read: they find bytes of no line there.
  std::memset(buffer_.get() + end_, 0, kScanPad);
  return enough;
}

bool LogReader::read_until(size_t want) {
  while (end_ < want) {
    if (!file_) {
      const size_t got = source_(buffer_.get() + end_, kReadBufferSize - end_);
      if (got == 0) return false;
      end_ += got;
      continue;
    }
    errno = 0;
    size_t got = std::fread(buffer_.get() + end_, 1, kReadBufferSize - end_, file_);
    end_ += got;
    if (std::ferror(file_)) {
      // A failed read (a folder given as the log, an I/O error) is no end of the log. The
      // bytes read before it are kept; nothing after it is read, even if a retry would
      // succeed, so no bytes go missing in the middle.
      read_error_ = errno != 0 ? errno : EIO;
      return end_ >= want;
    }
    if (got == 0) return false;
  }
  return true;
}

std::optional<std::string_view> LogReader::read_log_line() {
  for (;;) {
    LineSpan line = split_line(data_, pos_, end_);
    if (!line.complete) {
      // The buffer ends before the line does: keep what is left of it and read on. The
      // buffer nearly always holds a whole line, so this is the rare way.
      pos_ = line.start;
      if (!fill(pos_ == end_ ? 1 : kLineLimit)) {
        line = split_line(data_, pos_, end_);
        if (!line.complete) {
          // The file ended before the line did: the unfinished last line is not returned.
          pos_ = end_;
          at_end_ = true;
          return std::nullopt;
        }
      } else {
        continue;
      }
    }
    last_start_ = line.start;
    pos_ = line.next;
    return std::string_view(data_ + line.start, line.length);
  }
}

void LogReader::unread_line() {
  pos_ = last_start_;
}
