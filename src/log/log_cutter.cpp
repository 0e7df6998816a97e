#include "log/log_cutter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "log/log_line.h"
#include "log/log_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kInitGame = "InitGame:";
constexpr size_t kNone = static_cast<size_t>(-1);

// Readable bytes kept after the bytes of a buffer: the searches test blocks at a time.
constexpr size_t kPad = 64;
static_assert(kPad >= kLineScanPad);

// The first place at or after `from` where "InitGame:" lies whole in data[0, size), or
// kNone. The text is rare (one line in thousands), so blocks of 16 places are tested for
// two of its bytes at once ("G" and ":", which few other places of a log share) and only
// the few hits compared whole; a block looks at up to 31 bytes past size, which the buffer
// keeps as padding.
size_t find_init_game(const char* data, size_t from, size_t size) {
  if (size < kInitGame.size()) return kNone;
  const size_t last = size - kInitGame.size();
#if defined(__SSE2__)
  const __m128i letter_g = _mm_set1_epi8('G');
  const __m128i colon = _mm_set1_epi8(':');
  for (size_t i = from; i <= last; i += 16) {
    const __m128i at_g =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 4)), letter_g);
    const __m128i at_colon =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 8)), colon);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(at_g, at_colon)));
    while (mask != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (at > last) return kNone;
      if (std::memcmp(data + at, kInitGame.data(), kInitGame.size()) == 0) return at;
      mask &= mask - 1;
    }
  }
  return kNone;
#else
  if (from > last) return kNone;
  const void* found = memmem(data + from, size - from, kInitGame.data(), kInitGame.size());
  return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : kNone;
#endif
}

// The place after the last byte below 16 in data[from, to), or from when there is none.
size_t after_last_line_end(const char* data, size_t from, size_t to) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = to; i > from; --i) {
    if (bytes[i - 1] < 16) return i;
  }
  return from;
}

}  // namespace

LogCutter::LogCutter(LogSource source, size_t block_size)
    : source_(std::move(source)), block_size_(block_size > 0 ? block_size : 1) {}

std::optional<LogPiece> LogCutter::next_piece() {
  while (ready_.empty() && !finished_) {
    if (!log_ended_) read_block();
    cut();
    if (log_ended_) {
      hand_over(size_, true);
      finished_ = true;
    }
  }
  if (ready_.empty()) return std::nullopt;
  LogPiece piece = std::move(ready_.front());
  ready_.pop_front();
  return piece;
}

void LogCutter::read_block() {
  // The bytes not yet handed over move to the front of a new buffer; the old one lives on
  // in the pieces handed over from it.
  const size_t kept = size_ - head_;
  std::shared_ptr<char[]> buffer =
      std::make_shared_for_overwrite<char[]>(kept + block_size_ + kPad);
  if (kept > 0) std::memcpy(buffer.get(), buffer_.get() + head_, kept);
  searched_ -= head_;
  line_start_ -= head_;
  head_ = 0;
  size_ = kept;
  buffer_ = std::move(buffer);

  // The source may give fewer bytes than asked for before its end.
  while (size_ - kept < block_size_) {
    const size_t got = source_(buffer_.get() + size_, block_size_ - (size_ - kept));
    if (got == 0) {
      log_ended_ = true;
      break;
    }
    size_ += got;
  }
  std::memset(buffer_.get() + size_, 0, kPad);
}

void LogCutter::cut() {
  const char* data = buffer_.get();
  size_t last_game = kNone;  // the last InitGame line found now
  for (;;) {
    const size_t at = find_init_game(data, searched_, size_);
    if (at == kNone) {
      // A candidate may still end in the bytes to come.
      const size_t tail = kInitGame.size() - 1;
      if (size_ > searched_ + tail) searched_ = size_ - tail;
      break;
    }
    std::optional<size_t> game_start;
    if (!decide(at, game_start)) {
      searched_ = at;
      break;
    }
    // The rest of the candidate's line holds no line start.
    searched_ = std::max(at + 1, line_start_);
    if (!game_start) continue;
    if (part_games_ >= kPartGames && part_bytes_ + (*game_start - head_) > 0) {
      hand_over(*game_start, true);
    }
    ++part_games_;
    last_game = *game_start;
  }
  // At the end of the log the rest is one part anyway.
  if (!log_ended_ && last_game != kNone && part_bytes_ + (last_game - head_) > 0) {
    hand_over(last_game, true);
    part_games_ = 1;
  }
  // A game that runs on: what cannot hold a cut any more goes on its way.
  if (!log_ended_ && size_ - head_ >= 2 * block_size_) {
    advance_line_start();
    if (line_start_ - head_ >= block_size_) hand_over(line_start_, false);
  }
}

bool LogCutter::decide(size_t at, std::optional<size_t>& game_start) {
  // A candidate inside a line decided before (a second "InitGame:" in it) is decided.
  if (at < line_start_) return true;
  // Every byte below 16 ends a line or lies between lines, so the last one before the
  // candidate is where its line, or the first of the long line's parts, is looked for.
  size_t from = after_last_line_end(buffer_.get(), line_start_, at);
  for (;;) {
    const LineSpan line = find_log_line(buffer_.get(), from, size_);
    if (!line.complete) {
      if (!log_ended_) return false;
      // The unfinished last line of the log is no line at all.
      line_start_ = size_;
      return true;
    }
    if (at < line.next) {
      line_start_ = line.next;
      if (at + kInitGame.size() <= line.start + line.length) {
        const std::optional<LogLine> parsed =
            parse_log_line(std::string_view(buffer_.get() + line.start, line.length));
        if (parsed && parsed->keyword == "InitGame") game_start = line.start;
      }
      return true;
    }
    from = line.next;
  }
}

void LogCutter::advance_line_start() {
  const size_t after = after_last_line_end(buffer_.get(), line_start_, searched_);
  if (after != line_start_) {
    line_start_ = after;
    return;
  }
  // No line end since: a line longer than 4095 characters, whose parts are lines of their
  // own.
  for (;;) {
    const LineSpan line = find_log_line(buffer_.get(), line_start_, size_);
    if (!line.complete || line.next > searched_) return;
    line_start_ = line.next;
  }
}

void LogCutter::hand_over(size_t end, bool ends_part) {
  LogPiece piece;
  piece.block = buffer_;
  piece.data = buffer_.get() + head_;
  piece.size = end - head_;
  piece.offset = head_offset_;
  piece.ends_part = ends_part;
  head_offset_ += piece.size;
  part_bytes_ = ends_part ? 0 : part_bytes_ + piece.size;
  if (ends_part) part_games_ = 0;
  head_ = end;
  ready_.push_back(std::move(piece));
}
