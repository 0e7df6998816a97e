#include "log/log_games.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "log/game_reader.h"
#include "log/log_cutter.h"
#include "log/log_reader.h"
#include "runtime/console.h"
#include "runtime/exit_hooks.h"
#include "runtime/work_ahead.h"

namespace {

using TakeWithText = std::function<void(std::unique_ptr<Game>, GameText)>;

// Reads the next game of log with its text when keep_text (offsets counted from offset),
// and does the work after reading on it; null when no further game starts.
std::unique_ptr<Game> read_next(LogReader& log, const LogGamesReading& how, bool keep_text,
                                uint64_t offset, GameText& text) {
  std::unique_ptr<Game> game = read_game(log, keep_text ? &text : nullptr);
  if (!game) return nullptr;
  if (how.after_read) how.after_read(*game);
  if (keep_text) {
    text.begin += offset;
    text.end += offset;
    if (how.after_text) how.after_text(*game, text);
  }
  return game;
}

// Reads the games one after another on this thread.
void read_here(const LogSource& source, const LogGamesReading& how, bool keep_text,
               const TakeWithText& take) {
  LogReader log(source);
  while (!log.at_end()) {
    GameText text;
    std::unique_ptr<Game> game = read_next(log, how, keep_text, 0, text);
    if (!game) break;
    take(std::move(game), std::move(text));
  }
}

// What reading a part gave so far, in log order: console text, and the game read after it
// (or none: text that came before the game was done) with its own text, or the error that
// ended the run where the text ends.
struct Result {
  std::string text;
  std::unique_ptr<Game> game;
  GameText game_text;
  std::optional<std::string> fatal;
};

// A part of the log on its way: its bytes from the reading thread to a worker, its games
// and console text back.
struct Part {
  uint64_t start = 0;           // where its bytes lie in the log
  std::deque<LogPiece> pieces;  // bytes not yet read by the worker
  size_t offset = 0;            // bytes of the front piece already read
  bool closed = false;          // no more pieces come
  std::deque<Result> results;   // not yet handed back
  size_t text_held = 0;         // bytes of console text in results
  bool done = false;            // no more results come
};

class Workers {
 public:
  Workers(int threads, const LogGamesReading& how, bool keep_text)
      : block_size_(how.block_size),
        max_bytes_(4 * how.block_size),
        how_(how),
        keep_text_(keep_text) {
    for (int i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // the threads started so far read the parts
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    max_parts_ = 2 * threads_.size() + 2;
  }

  ~Workers() { stop(); }

  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  int threads() const { return static_cast<int>(threads_.size()); }

  // Stops the workers, reading or waiting, and waits for them; once only.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_ && threads_.empty()) return;
      stopping_ = true;
    }
    to_workers_.notify_all();
    for (std::thread& thread : threads_)
      thread.join();
    threads_.clear();
  }

  // Cuts the log into parts, hands them to the workers and their games to take.
  void read(const LogSource& source, const TakeWithText& take) {
    LogCutter cutter(source, block_size_);
    std::shared_ptr<Part> open;
    while (std::optional<LogPiece> piece = cutter.next_piece()) {
      const bool ends_part = piece->ends_part;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open) {
          open = std::make_shared<Part>();
          open->start = piece->offset;
          waiting_.push_back(open);
          in_flight_.push_back(open);
        }
        bytes_queued_ += piece->size;
        open->pieces.push_back(std::move(*piece));
        if (ends_part) open->closed = true;
      }
      to_workers_.notify_all();
      if (ends_part) open.reset();
      hand_back(take, false);
    }
    hand_back(take, true);
  }

 private:
  // Console text a part read ahead of its turn may hold before its worker waits for the
  // parts before it to be handed back: a damaged log has a warning for nearly every line.
  static constexpr size_t kTextHeld = size_t{1} << 20;

  // Whether the reading thread, waiting, is woken for the results of the first part: they
  // are handed back in batches, since every wake-up is a switch between threads.
  static bool worth_waking(const Part& part) {
    return part.done || part.results.size() >= 16 || part.text_held >= kTextHeld / 4;
  }

  // Whether the reading thread waits before reading on (the lock held).
  bool too_much_in_flight() const {
    return in_flight_.size() > max_parts_ || bytes_queued_ > max_bytes_;
  }

  // Prints the console text and gives the games of the first part in flight to take, as
  // they come and in log order: while too much is in flight (waiting for them), or, with
  // all, every part to the last.
  void hand_back(const TakeWithText& take, bool all) {
    for (;;) {
      std::deque<Result> results;
      bool part_done;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (in_flight_.empty()) return;
        if (all || too_much_in_flight()) {
          to_reader_.wait(lock, [&] {
            return worth_waking(*in_flight_.front()) || (!all && !too_much_in_flight());
          });
        }
        Part& front = *in_flight_.front();
        if (front.results.empty() && !front.done) return;
        results.swap(front.results);
        front.text_held = 0;
        part_done = front.done;
        if (part_done) in_flight_.pop_front();
      }
      // The worker of the next part may wait to hold more text.
      if (part_done) to_workers_.notify_all();
      for (Result& result : results) {
        // An error met reading a game ends the run here, in its place in the log.
        at_turn(result.text, result.fatal);
        if (result.game) take(std::move(result.game), std::move(result.game_text));
      }
    }
  }

  void work() {
    for (;;) {
      std::shared_ptr<Part> part;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        to_workers_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_ || waiting_.empty()) return;
        part = std::move(waiting_.front());
        waiting_.pop_front();
      }
      read_part(*part);
    }
  }

  // Reads the games of a part, handing back each with the console text printed before it.
  void read_part(Part& part) {
    // A part nearly always comes whole, in one piece (handed over together with its end):
    // its lines are read where they lie. A part whose game runs on is read as its pieces
    // come.
    std::optional<LogPiece> whole;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (part.closed && part.pieces.size() == 1) {
        whole = std::move(part.pieces.front());
        part.pieces.pop_front();
        take_queued(whole->size);
      }
    }
    // The part is read ahead of its turn: what it prints, and an error that would end the
    // run, wait for its turn on the reading thread.
    WorkAhead work;
    const bool read = work.run([&] {
      if (whole) {
        LogReader log(whole->bytes());
        read_games_of(log, part, work);
      } else {
        LogReader log([this, &part, &work](char* buffer, size_t size) {
          // The text of the lines read so far goes back before more are read.
          hand_over(part, work.take_console(), nullptr);
          return take_bytes(part, buffer, size);
        });
        read_games_of(log, part, work);
      }
    });
    if (!read) hand_over(part, work.take_console(), nullptr, GameText(), std::move(work.fatal()));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part.done = true;
    }
    to_reader_.notify_one();
  }

  // Reads the games of log, handing back each with the console text printed while it was
  // read, and the text after the last.
  void read_games_of(LogReader& log, Part& part, WorkAhead& work) {
    while (!log.at_end()) {
      GameText text;
      std::unique_ptr<Game> game = read_next(log, how_, keep_text_, part.start, text);
      if (!game) break;
      hand_over(part, work.take_console(), std::move(game), std::move(text));
    }
    hand_over(part, work.take_console(), nullptr);
  }

  // Adds a result of part; a part read ahead of its turn that holds much text waits until
  // it is the first in flight.
  void hand_over(Part& part, std::string text, std::unique_ptr<Game> game,
                 GameText game_text = GameText(), std::optional<std::string> fatal = std::nullopt) {
    if (text.empty() && !game && !fatal) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      to_workers_.wait(lock, [&] {
        return stopping_ || part.text_held < kTextHeld || in_flight_.front().get() == &part;
      });
      if (stopping_) return;  // the run ends: nothing is handed back any more
      part.text_held += text.size();
      part.results.push_back(
          {std::move(text), std::move(game), std::move(game_text), std::move(fatal)});
      if (in_flight_.front().get() != &part || !worth_waking(part)) return;
    }
    to_reader_.notify_one();
  }

  // Counts bytes read out of the queue (the lock held), waking the reading thread when it
  // may wait for them to be read.
  void take_queued(size_t n) {
    if (bytes_queued_ > max_bytes_ && bytes_queued_ - n <= max_bytes_) to_reader_.notify_one();
    bytes_queued_ -= n;
  }

  // Copies the next bytes of part into buffer, waiting for them: 0 once the part has ended.
  size_t take_bytes(Part& part, char* buffer, size_t size) {
    const LogPiece* piece;
    size_t offset;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      to_workers_.wait(lock, [&] { return stopping_ || !part.pieces.empty() || part.closed; });
      if (stopping_ || part.pieces.empty()) return 0;
      // The reading thread only appends pieces, which leaves the front one in place.
      piece = &part.pieces.front();
      offset = part.offset;
    }
    const size_t n = std::min(size, piece->size - offset);
    if (n > 0) std::memcpy(buffer, piece->data + offset, n);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part.offset += n;
      take_queued(n);
      if (part.offset == piece->size) {
        part.pieces.pop_front();
        part.offset = 0;
      }
    }
    // An empty piece (a part without bytes) reads as nothing: the next one is asked for.
    return n > 0 ? n : take_bytes(part, buffer, size);
  }

  size_t block_size_;
  size_t max_bytes_;      // bytes handed over and not yet read, at most, before a wait
  size_t max_parts_ = 0;  // parts in flight, at most, before a wait
  const LogGamesReading& how_;
  bool keep_text_;
  std::mutex mutex_;
  std::condition_variable to_workers_;  // a part to read, bytes of one, or a part handed back
  std::condition_variable to_reader_;   // results of a part, or bytes read
  std::deque<std::shared_ptr<Part>> waiting_;    // parts no worker reads yet
  std::deque<std::shared_ptr<Part>> in_flight_;  // parts not yet handed back, in log order
  size_t bytes_queued_ = 0;                      // bytes handed over and not yet read
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  // The run can end early from the reading thread (an error met in a game, fatal_error):
  // the workers stop first, so none reads the log or the run's records while the program
  // exits. Made last, so it goes first.
  ExitHook exit_hook_{ExitStep::finish_charts, [this] { stop(); }};
};

}  // namespace

namespace {

void read_games(const LogSource& source, const LogGamesReading& how, bool keep_text,
                const TakeWithText& take) {
  if (how.workers > 0) {
    Workers workers(how.workers, how, keep_text);
    if (workers.threads() > 0) {
      workers.read(source, take);
      return;
    }
  }
  read_here(source, how, keep_text, take);
}

}  // namespace

void read_log_games(const LogSource& source, const LogGamesReading& how,
                    const std::function<void(std::unique_ptr<Game>)>& take) {
  read_games(source, how, false,
             [&take](std::unique_ptr<Game> game, GameText) { take(std::move(game)); });
}

void read_log_games(const LogSource& source, const LogGamesReading& how,
                    const std::function<void(std::unique_ptr<Game>, GameText)>& take) {
  read_games(source, how, true, take);
}
