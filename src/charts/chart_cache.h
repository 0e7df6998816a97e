#pragma once
// Spares a run over the site of an earlier run the drawing and compression of the charts
// whose files already hold the bytes it would write. The output folder keeps, in the
// hidden file ".korvane-charts", one line per chart of the last run that came to its end:
// the chart's file name, the hash of everything its PNG bytes depend on, and the size and
// modification time of the file as that run left it. A chart with the recorded hash whose
// file still has the recorded size and modification time is kept as it stands: it is not
// opened, and not compressed again (nor drawn, when the pool decides before drawing).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "charts/palette.h"
#include "charts/timeline_canvas.h"
#include "output/file_stamp.h"
#include "output/output_folder.h"
#include "output/stamps_ahead.h"

inline constexpr char kChartCacheName[] = ".korvane-charts";

// The 64-bit hash of everything the PNG bytes of a chart depend on, taken before it is
// drawn: the writer's signature (png_writer_signature), the drawing's version
// (kChartDrawingVersion), the chart's settings (size, offsets, margins), every point of
// its series and the 256 colours.
uint64_t chart_hash(const ChartSeries& series, const std::array<Rgb, kPaletteSize>& colors);

// What the cache holds of one chart file: the hash of the chart written into it, and its
// stamp once the file is complete (none while it is being written, or when it could not
// be completed).
struct ChartRecord {
  uint64_t hash = 0;
  std::optional<FileStamp> stamp;
};
using ChartRecords = std::map<std::string, ChartRecord, std::less<>>;

// The records in the text of a cache file; none unless the text is a whole, well-formed
// cache (its first line, then one line per file name, each with a stamp).
std::optional<ChartRecords> parse_chart_cache(std::string_view text);

// The text of a cache file holding the records that have a stamp, by file name.
std::string chart_cache_text(const ChartRecords& records);

// The charts of one run in one output folder: what the last run recorded, and what this
// run keeps and writes. Used by the page thread only; a worker writes into the stamp of a
// chart handed to it (writes()) and nothing else.
class ChartCache {
 public:
  // A cache that keeps no chart and records none.
  ChartCache() = default;

  // The cache of the charts in folder, which must outlive it. Its file is read once and
  // taken off the disk at once, so a run that ends before save() leaves no cache behind,
  // and the next run writes every chart again whatever the state of the files this run
  // began to write. A missing, unreadable or malformed file, or one that cannot be taken
  // off the disk, is an empty cache, silently.
  explicit ChartCache(OutputFolder& folder);

  // Starts reading the stamps of the charts the earlier run recorded on a thread of their
  // own (output/stamps_ahead.h), for keeps(). Called once nothing but charts is written
  // into the folder any more before their stamps are asked for.
  void read_stamps_ahead();

  // Whether the chart file name (relative to the folder) can be kept and recorded: the
  // cache is in use and the name fits on a line of the cache file.
  bool can_record(std::string_view name) const;

  // Whether the file of chart name may be kept as it stands: this run recorded the name
  // with hash already (kept, or handed over to be written), or the earlier run did and the
  // file is a regular file (not a link) with the size and modification time recorded then.
  // A chart kept on the earlier run's record is recorded for this run.
  bool keeps(std::string_view name, uint64_t hash);

  // Records that chart name is being written with hash and returns where the stamp of its
  // file goes once complete. The place stays valid while the cache lives and until the next
  // writes() or forget() of that name.
  std::optional<FileStamp>* writes(std::string_view name, uint64_t hash);

  // Drops this run's record of name (its file could not be written).
  void forget(std::string_view name);

  // Writes this run's records that have a stamp into the folder's cache file, whole,
  // through the output writer. True when written, or when the cache is not in use; false
  // after printing the failure (the old cache file was taken off the disk already, so a
  // run over the folder then writes every chart again).
  [[nodiscard]] bool save() const;

  // This run's records, by file name.
  const ChartRecords& records() const { return run_; }

 private:
  OutputFolder* folder_ = nullptr;  // null when the cache is not in use
  ChartRecords earlier_;
  ChartRecords run_;
  std::optional<StampsAhead> stamps_;  // of the earlier run's charts, once read ahead
};
