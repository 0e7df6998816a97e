#include "log/log_reader.h"

#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}  // namespace

LogReader::LogReader(std::FILE* file) : file_(file), buffer_(kBufferSize) {}

bool LogReader::fill(size_t want) {
  if (end_ - pos_ >= want) return true;
  if (at_end_) return false;
  // Move what is left to the front, then read as much as fits behind it.
  std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  while (end_ < want) {
    size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) return false;
    end_ += got;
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
  size_t available = fill(kLineLimit) ? kLineLimit : end_ - pos_;
  const auto* start = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_);
  for (size_t i = 1; i < available; ++i) {
    if (start[i] < 16) {
      last_start_ = pos_;
      pos_ += i + 1;
      return std::string_view(buffer_.data() + last_start_, i);
    }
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
