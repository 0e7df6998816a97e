#pragma once
// Encodes drawn charts into their PNG files on a few worker threads while the pages go
// on. The page thread draws each chart and begins its file (so every console message of a
// chart comes in page order); the workers compress and complete the files, each written
// whole through the output folder (the old chart stays until the new one is complete). A
// failure in a worker is kept and reported from the page thread, the next time it hands
// over a chart or at finish(), with the message it would have printed at once: a PNG
// library error ends the run; a file that cannot be completed is reported and the pool
// takes no further chart (failed()), so that the run stops. With a chart cache, a chart
// whose file already holds the bytes it would get is kept as it stands, and every chart
// written is recorded in the cache once its file is complete.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "charts/chart_cache.h"
#include "charts/chart_sink.h"
#include "charts/png_writer.h"
#include "charts/timeline_canvas.h"
#include "runtime/exit_hooks.h"
#include "output/output_folder.h"
#include "tools/zel_parray.h"

class ChartPool : public ChartSink {
 public:
  // threads: the number of worker threads; 0 (or less) for one per core. When no thread
  // can be started, charts are encoded by the thread that hands them over. The charts go
  // into folder. folder and cache, when given, are lent for the pool's life (they must
  // outlive the pool).
  ChartPool(int threads, OutputFolder& folder, ChartCache* cache = nullptr);
  // Waits for the charts handed over (errors are reported by finish()) and ends the
  // workers.
  ~ChartPool() override;
  ChartPool(const ChartPool&) = delete;
  ChartPool& operator=(const ChartPool&) = delete;

  // Draws the chart and writes it to the file name (relative to the folder) with the
  // palette's colours, as store_hashed does; a chart the cache keeps (ChartCache::keeps,
  // on chart_hash) is not drawn at all. With workers, a worker draws the chart before it
  // compresses it; a chart whose drawing prints messages (a series missing,
  // draws_quietly) is drawn here, so that they come in their place.
  void store(std::string_view name, const ChartSeries& series, const Palette& palette) override;

  // Writes the drawn image to the chart file name (relative to the folder) with the
  // palette's colours: the file is begun here and compressed by a worker. When it cannot
  // be begun, prints "  png_write_error" and the failure line, and the pool has failed; a
  // file skipped by the folder (a link in place of its subfolder) is left out. Reports
  // first a chart handed over earlier that failed; does nothing once the pool has failed.
  // Waits while the workers are behind. Nothing is begun when the cache keeps the file as
  // it stands (ChartCache::keeps). A name handed over before is begun again only once
  // every chart handed over is in its file, so the last chart stored to a name is the one
  // the file holds. hash is chart_hash of what the image was drawn from when hashes(name)
  // (taken on the thread that drew it), and none otherwise.
  void store_hashed(std::string_view name, TimelineImage image, const Palette& palette,
                    std::optional<uint64_t> hash);

  // Whether store() needs the hash of chart name: the pool has a cache that can record it.
  // May be called from any thread.
  bool hashes(std::string_view name) const { return cache_ && cache_->can_record(name); }

  // Returns when every chart handed over is in its file or has failed, after reporting the
  // earliest failure, in handing-over order, not yet reported: a PNG library error ends the
  // run (fatal_error) with its message; a file that could not be completed prints its
  // failure line. True when no chart of the pool failed.
  [[nodiscard]] bool finish();

  // Whether a chart could not be written (and was reported): the run is to stop.
  bool failed() const { return failed_reported_; }

  // The number of worker threads running (0: the page thread encodes).
  int threads() const { return static_cast<int>(workers_.size()); }

  // Waits until every chart handed over is in its file, without reporting errors: the
  // pool's exit hook, when the run ends early. On a worker thread (which cannot wait for
  // itself) it returns at once.
  void wait_at_exit();

 private:
  // The series a worker draws a blank image from before it compresses it (the lists are
  // the pool's copies; the arrays they point at are the games', which outlive the pool's
  // work).
  struct Drawing {
    zel_parray_ptr xs;
    zel_parray_ptr ys;
    ChartArgs args;
  };
  struct Job {
    TimelineImage image;
    std::optional<Drawing> drawing;  // the image is still to be drawn from it
    PngEncoding encoding;
    int64_t number = 0;  // handing-over order
    // Where the stamp of the complete file goes (in the cache), or null. Written by the
    // worker with the lock held.
    std::optional<FileStamp>* stamp = nullptr;
  };

  void work();
  // store_hashed, with the image still to be drawn by the worker when drawing is given.
  void hand_over(std::string_view name, TimelineImage image, const Palette& palette,
                 std::optional<uint64_t> hash, std::optional<Drawing> drawing);
  // Reports the earliest failure of a worker not reported yet (see finish()).
  void report_failure();
  // A chart that could not be begun or completed on the page thread: prints message,
  // and the pool has failed.
  void fail(const char* message);
  // Waits with the lock held until no chart is waiting or being encoded.
  void wait_idle(std::unique_lock<std::mutex>& lock);

  // A ring of job slots made once, so handing over never asks for memory with the lock
  // held.
  std::vector<Job> slots_;  // guarded by mutex_
  OutputFolder& folder_;
  ChartCache* cache_ = nullptr;
  std::unordered_set<std::string> names_handed_over_;  // by the page thread only
  bool failed_reported_ = false;                       // by the page thread only
  // Guarded by mutex_, from here to failure_.
  size_t head_ = 0;
  size_t waiting_ = 0;
  int running_ = 0;
  int64_t handed_over_ = 0;
  bool stopping_ = false;

  // The earliest failure of a worker, in handing-over order, not reported yet.
  bool failed_ = false;
  int64_t failed_number_ = 0;
  PngOutcome failed_how_ = PngOutcome::written;
  std::string failure_;

  std::mutex mutex_;
  // Each waited on with mutex_.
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
