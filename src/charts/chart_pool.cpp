#include "charts/chart_pool.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "runtime/fatal_error.h"

namespace {

// Charts that may wait for a worker, per worker: enough to keep the workers busy while
// the page thread writes a page between two charts, few enough to bound the memory and
// the open files.
constexpr size_t kSlotsPerWorker = 4;

}  // namespace

ChartPool::ChartPool(int threads, OutputFolder& folder, ChartCache* cache)
    : folder_(folder), cache_(cache) {
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  if (threads <= 0) threads = 1;
  slots_.resize(static_cast<size_t>(threads) * kSlotsPerWorker);
  for (int i = 0; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the threads started so far do the work, or the page thread itself
    }
  }
}

ChartPool::~ChartPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
}

void ChartPool::fail(const char* message) {
  std::fputs(message, stderr);
  failed_reported_ = true;
}

void ChartPool::store(std::string_view name, const ChartSeries& series, const Palette& palette) {
  const bool quiet = draws_quietly(series);
  if (quiet && failed_reported_) return;
  std::optional<uint64_t> hash;
  if (hashes(name)) hash = chart_hash(series, palette.colors);
  if (quiet && hash && series.args.width > 0 && series.args.height > 0) {
    // Decided before drawing, in the order store_hashed decides: a kept chart is not drawn.
    report_failure();
    if (failed_reported_) return;
    if (cache_->keeps(name, *hash)) {
      folder_.keep(name);  // one of the site's files, as it stands
      return;
    }
  }
  if (quiet && !workers_.empty()) {
    // Drawn by the worker: the page thread only makes the blank image the file is begun
    // with, and copies the lists of series.
    TimelineImage image = blank_timeline(series.args);
    if (failed_reported_ || !image.pixels) return;
    Drawing drawing{zel_parray_ptr(zel_parray_copy(series.xs)),
                    zel_parray_ptr(zel_parray_copy(series.ys)), series.args};
    if (drawing.xs && drawing.ys) {
      hand_over(name, std::move(image), palette, hash, std::move(drawing));
      return;
    }
  }
  TimelineImage image = draw_timeline(series.xs, series.ys, series.args);
  if (failed_reported_ || !image.pixels) return;
  store_hashed(name, std::move(image), palette, hash);
}

void ChartPool::store_hashed(std::string_view name, TimelineImage image, const Palette& palette,
                             std::optional<uint64_t> hash) {
  hand_over(name, std::move(image), palette, hash, std::nullopt);
}

void ChartPool::hand_over(std::string_view name, TimelineImage image, const Palette& palette,
                          std::optional<uint64_t> drawn_hash, std::optional<Drawing> drawing) {
  report_failure();
  if (failed_reported_) return;
  const bool recorded = hashes(name) && drawn_hash;
  const uint64_t hash = drawn_hash.value_or(0);
  if (recorded) {
    if (cache_->keeps(name, hash)) {
      folder_.keep(name);  // one of the site's files, as it stands
      return;
    }
  }
  if (!workers_.empty() && !names_handed_over_.emplace(name).second) {
    // The chart handed over before may still be being written: its file, completed after
    // this one, would replace it.
    if (!finish()) return;
  }
  OutputFile file = folder_.begin(name);
  if (!file) {
    if (recorded) cache_->forget(name);
    if (file.skipped()) return;
    std::fputs("  png_write_error\n", stderr);
    fail(file.failure());
    return;
  }
  PngEncoding encoding =
      begin_png(std::move(file), image.pixels.get(), image.width, image.height, palette.colors);
  if (!encoding) {
    if (recorded) cache_->forget(name);
    // A library error while setting up ends the run (and the page thread's buffered
    // console first, as fatal_error does); a library state that could not be made leaves
    // the chart out.
    if (encoding.begin_failure() == PngOutcome::library_error)
      fatal_error("%s", encoding.message());
    std::fputs(encoding.message(), stderr);
    return;
  }
  std::optional<FileStamp>* stamp = recorded ? cache_->writes(name, hash) : nullptr;
  if (workers_.empty()) {
    switch (encoding.finish(stamp)) {
      case PngOutcome::written:
        break;
      case PngOutcome::write_failed:
        fail(encoding.message());
        break;
      case PngOutcome::library_error:
        fatal_error("%s", encoding.message());
    }
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock, [this] { return waiting_ < slots_.size(); });
    Job& job = slots_[(head_ + waiting_) % slots_.size()];
    job.image = std::move(image);
    job.drawing = std::move(drawing);
    job.encoding = std::move(encoding);
    job.number = handed_over_++;
    job.stamp = stamp;
    ++waiting_;
  }
  work_ready_.notify_one();
}

bool ChartPool::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_idle(lock);
  }
  report_failure();
  return !failed_reported_;
}

void ChartPool::wait_at_exit() {
  for (const std::thread& worker : workers_) {
    if (worker.get_id() == std::this_thread::get_id()) return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  wait_idle(lock);
}

void ChartPool::report_failure() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!failed_) return;
  // Every chart handed over before the failing one is finished first, so the message is
  // the earliest failure's whatever the timing.
  wait_idle(lock);
  const std::string message = std::move(failure_);
  const PngOutcome how = failed_how_;
  failed_ = false;
  failure_.clear();
  lock.unlock();
  if (how == PngOutcome::library_error) fatal_error("%s", message.c_str());
  if (!failed_reported_) fail(message.c_str());
}

void ChartPool::wait_idle(std::unique_lock<std::mutex>& lock) {
  idle_.wait(lock, [this] { return waiting_ == 0 && running_ == 0; });
}

void ChartPool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [this] { return waiting_ > 0 || stopping_; });
      if (waiting_ == 0) return;  // stopping, and nothing left
      job = std::move(slots_[head_]);
      head_ = (head_ + 1) % slots_.size();
      --waiting_;
      ++running_;
    }
    slot_free_.notify_one();

    // The message is copied out and the pixels and the library's state are released
    // before the pool can report itself idle.
    if (job.drawing) {
      draw_timeline_into(job.image, job.drawing->xs.get(), job.drawing->ys.get(),
                         job.drawing->args);
    }
    std::optional<FileStamp> stamp;
    const PngOutcome how = job.encoding.finish(&stamp);
    std::string failure;
    if (how != PngOutcome::written) failure = job.encoding.message();
    const int64_t number = job.number;
    std::optional<FileStamp>* const stamp_place = job.stamp;
    job = Job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stamp_place) *stamp_place = stamp;
      if (how != PngOutcome::written && (!failed_ || number < failed_number_)) {
        failed_ = true;
        failed_number_ = number;
        failed_how_ = how;
        failure_ = std::move(failure);
      }
      --running_;
    }
    idle_.notify_all();
  }
}
