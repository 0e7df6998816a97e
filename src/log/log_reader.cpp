#include "log/log_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBufferSize = 1 << 18;

// Position of the first byte below 16 in [from, to), or `to`. Bytes from 128 up are
// ordinary text. Blocks are tested at a time; a block may look at up to kScanPad bytes
// past `to`, which the buffer keeps as padding, and what it finds there is ignored.
constexpr size_t kScanPad = 16;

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

}  // namespace

LogReader::LogReader(std::FILE* file) : file_(file), buffer_(kBufferSize + kScanPad) {}

bool LogReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  // After a failed read nothing more is read: the log counts as ending there.
  if (at_end_ || read_error_ != 0) return false;
  // Move what is left to the front, then read as much as fits behind it.
  std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  while (end_ < want) {
    errno = 0;
    size_t got = std::fread(buffer_.data() + end_, 1, kBufferSize - end_, file_);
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
  // Skip the previous line end and every control byte before the line.
  for (;;) {
    if (pos_ == end_ && !fill(1)) {
      at_end_ = true;
      return std::nullopt;
    }
    if (static_cast<unsigned char>(buffer_[pos_]) >= 32) break;
    ++pos_;
  }
  // The line with its end byte fits in kLineLimit positions; scan for a byte below 16.
  // The buffer nearly always holds that much already, which is tested here first.
  const size_t available = end_ - pos_ >= kLineLimit || fill(kLineLimit) ? kLineLimit : end_ - pos_;
  const auto* start = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_);
  size_t i = find_line_end(start, 1, available);
  if (i < available) {
    last_start_ = pos_;
    pos_ += i + 1;
    return std::string_view(buffer_.data() + last_start_, i);
  }
  if (available < kLineLimit) {
    // The file ended before the line did: the unfinished last line is not returned.
    pos_ = end_;
    at_end_ = true;
    return std::nullopt;
  }
  // A line that fills every position: its 4096th character is dropped.
  last_start_ = pos_;
  pos_ += kLineLimit;
  return std::string_view(buffer_.data() + last_start_, kLineLimit - 1);
}

void LogReader::unread_line() {
  pos_ = last_start_;
}
