#pragma once
// Encodes drawn charts into their PNG files on a few worker threads while the pages go
// on. The page thread draws each chart and begins its file (so every console message of a
// chart comes in page order); the workers compress. A PNG library error in a worker is
// kept and ends the run from the page thread, the next time it hands over a chart or at
// finish(), with the message it would have printed at once. With a chart cache, a chart
// whose file already holds the bytes it would get is kept as it stands, and every chart
// written is recorded in the cache once its file is complete.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "charts/chart_cache.h"
#include "charts/png_writer.h"
#include "charts/timeline_canvas.h"
#include "log/exit_hooks.h"

class ChartPool {
 public:
  // threads: the number of worker threads; 0 (or less) for one per core. When no thread
  // can be started, charts are encoded by the thread that hands them over. cache, when
  // given, is lent for the pool's life (it must outlive the pool).
  explicit ChartPool(int threads, ChartCache* cache = nullptr);
  // Waits for the charts handed over (errors are reported by finish()) and ends the
  // workers.
  ~ChartPool();
  ChartPool(const ChartPool&) = delete;
  ChartPool& operator=(const ChartPool&) = delete;

  // Writes the drawn image to path with the palette's colours: the file is opened and
  // begun here ("  png_write_error" when that fails) and compressed by a worker. Ends the
  // run first when a chart handed over earlier failed; waits while the workers are behind.
  // Nothing is opened when the cache keeps the file as it stands (ChartCache::keeps). A
  // path handed over before is opened again only once every chart handed over is in its
  // file, so the last chart stored to a path is the one the file holds, whole.
  void store(const char* path, TimelineImage image, const Palette& palette);

  // Returns when every chart handed over is in its file; ends the run (fatal_error) with
  // the message of the earliest chart, in handing-over order, that failed.
  void finish();

  // The number of worker threads running (0: the page thread encodes).
  int threads() const { return static_cast<int>(workers_.size()); }

  // Waits until every chart handed over is in its file, without reporting errors: the
  // pool's exit hook, when the run ends early from the page thread.
  void wait_at_exit();

 private:
  struct Job {
    TimelineImage image;
    PngEncoding encoding;
    int64_t number = 0;  // handing-over order
    // Where the stamp of the complete file goes (in the cache), or null. Written by the
    // worker with the lock held.
    std::optional<FileStamp>* stamp = nullptr;
  };

  void work();
  void report_failure();
  // Waits with the lock held until no chart is waiting or being encoded.
  void wait_idle(std::unique_lock<std::mutex>& lock);

  // A ring of job slots made once, so handing over never asks for memory with the lock
  // held.
  std::vector<Job> slots_;
  ChartCache* cache_ = nullptr;
  std::unordered_set<std::string> paths_handed_over_;  // by the page thread only
  size_t head_ = 0;
  size_t waiting_ = 0;
  int running_ = 0;
  int64_t handed_over_ = 0;
  bool stopping_ = false;

  bool failed_ = false;
  int64_t failed_number_ = 0;
  char failure_[1024] = {};

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable slot_free_;
  std::condition_variable idle_;
  std::vector<std::thread> workers_;
  // The run can end early from the page thread (a broken template, no memory): the charts
  // handed over before must then be complete on disk, as when they were written at once,
  // and no worker may still be writing into a stdio stream while the program flushes and
  // closes them at exit. Made last, so it goes first, before the members it uses.
  ExitHook exit_hook_{ExitStep::finish_charts, [this] { wait_at_exit(); }};
};
