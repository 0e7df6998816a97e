#include "charts/chart_pool.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "log/fatal_error.h"

namespace {

// Charts that may wait for a worker, per worker: enough to keep the workers busy while
// the page thread writes a page between two charts, few enough to bound the memory and
// the open files.
constexpr size_t kSlotsPerWorker = 4;

}  // namespace

ChartPool::ChartPool(int threads, ChartCache* cache) : cache_(cache) {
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

void ChartPool::store(const char* path, TimelineImage image, const Palette& palette) {
  report_failure();
  std::optional<std::string_view> name;
  uint64_t hash = 0;
  if (cache_ && (name = cache_->name_of(path))) {
    hash = chart_hash(image, palette.colors);
    if (cache_->keeps(*name, path, hash)) return;
  }
  if (!workers_.empty() && !paths_handed_over_.emplace(path).second) {
    // The file may still be being written: two streams writing into it at once would
    // leave a mix of both charts.
    finish();
  }
  PngEncoding encoding =
      begin_png(path, image.pixels.get(), image.width, image.height, palette.colors);
  if (!encoding) {
    if (name) cache_->forget(*name);
    return;
  }
  std::optional<FileStamp>* stamp = name ? cache_->writes(*name, hash) : nullptr;
  if (workers_.empty()) {
    if (const char* failure = encoding.finish(stamp)) fatal_error("%s", failure);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock, [this] { return waiting_ < slots_.size(); });
    Job& job = slots_[(head_ + waiting_) % slots_.size()];
    job.image = std::move(image);
    job.encoding = std::move(encoding);
    job.number = handed_over_++;
    job.stamp = stamp;
    ++waiting_;
  }
  work_ready_.notify_one();
}

void ChartPool::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_idle(lock);
  }
  report_failure();
}

void ChartPool::wait_at_exit() {
  std::unique_lock<std::mutex> lock(mutex_);
  wait_idle(lock);
}

void ChartPool::report_failure() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!failed_) return;
  // Every chart handed over before the failing one is finished first, so the message is
  // the earliest failure's whatever the timing.
  wait_idle(lock);
  lock.unlock();
  fatal_error("%s", failure_);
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
    char failure[sizeof failure_] = {};
    std::optional<FileStamp> stamp;
    if (const char* message = job.encoding.finish(&stamp))
      std::snprintf(failure, sizeof failure, "%s", message);
    const int64_t number = job.number;
    std::optional<FileStamp>* const stamp_place = job.stamp;
    job = Job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stamp_place) *stamp_place = stamp;
      if (failure[0] != '\0' && (!failed_ || number < failed_number_)) {
        failed_ = true;
        failed_number_ = number;
        std::memcpy(failure_, failure, sizeof failure_);
      }
      --running_;
    }
    idle_.notify_all();
  }
}
