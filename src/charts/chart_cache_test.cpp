/*
 * Tests the chart cache: the hash a chart is recorded under, the text form of the cache file, and
 * the ChartCache a run opens on its output folder. The hash tests change one input at a time and
 * expect a different hash. The text tests expect a whole, well-formed file to parse and every
 * flawed variant to be rejected. The ChartCache tests build a folder holding a chart and a cache
 * file, change the chart or the file, and check which charts the cache keeps, what it saves for
 * the next run, and what it leaves on disk.
 */
#include "charts/chart_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/chart_images.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// Sets the modification time of path; the stamp it then has.
FileStamp set_time(const std::string& path, int64_t seconds, int64_t nanoseconds) {
  // UTIME_OMIT leaves the access time as it is; only the modification time, the second entry, is
  // set.
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
  EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  // A stamp that cannot be read becomes {-1, 0, 0}, so any later comparison with a real stamp
  // fails instead of crashing on an empty optional.
  return file_stamp(path.c_str()).value_or(FileStamp{-1, 0, 0});
}

// The hash is taken from what a chart is drawn from, so that a kept chart need not be
// drawn: every point, every setting and every colour counts.
TEST(ChartHash, FollowsEverythingThePngBytesDependOn) {
  using testing_support::Points;
  using testing_support::SeriesSet;
  // Each case starts from a fresh Chart, so every change is measured against the same base and no
  // two changes add up.
  struct Chart {
    std::vector<Points> series{{{0, 10, 20}, {0, 1, 3}}, {{0, 15}, {0, -2}}};
    ChartArgs args;
    std::array<Rgb, kPaletteSize> colors = palette_new()->colors;
    // The series are built from args, so the hash covers the chart's settings as well as its
    // points and colours.
    uint64_t hash() const { return chart_hash(SeriesSet(series).series(args), colors); }
  };
  const uint64_t hash = Chart().hash();
  // Two separately built equal charts must hash alike, or no kept chart would ever match.
  EXPECT_EQ(Chart().hash(), hash) << "the same chart";

  struct Case {
    const char* what;
    std::function<void(Chart&)> change;
  };
  const Case cases[] = {
      {"a time", [](Chart& c) { c.series[0].x[1] = 11; }},
      {"a value", [](Chart& c) { c.series[1].y[1] = -3; }},
      {"a point more", [](Chart& c) { c.series[1].x.push_back(30), c.series[1].y.push_back(0); }},
      {"a series more",
       [](Chart& c) {
         c.series.push_back({{0}, {0}});
       }},
      {"the series swapped", [](Chart& c) { std::swap(c.series[0], c.series[1]); }},
      {"a value moved into the next series",
       [](Chart& c) {
         // The values read in order stay 0, 1, 3, 0, -2 before and after: only the split between
         // the series moves, so the hash must count where each series ends.
         c.series[0].y.pop_back();
         c.series[1].y.insert(c.series[1].y.begin(), 3);
       }},
      {"the width", [](Chart& c) { c.args.width += 1; }},
      {"the height", [](Chart& c) { c.args.height += 1; }},
      {"width and height swapped", [](Chart& c) { std::swap(c.args.width, c.args.height); }},
      {"the left offset", [](Chart& c) { c.args.offset_x = 3; }},
      {"the bottom offset", [](Chart& c) { c.args.offset_y = 3; }},
      {"the right margin", [](Chart& c) { c.args.margin_right = 3; }},
      {"the top margin", [](Chart& c) { c.args.margin_top = 3; }},
      {"a colour of the lines", [](Chart& c) { c.colors[1][0] ^= 1; }},
      {"the last colour", [](Chart& c) { c.colors[255][2] ^= 0x40; }},
  };
  // Every case is compared with the base hash alone; a single collision fails its named case.
  for (const Case& c : cases) {
    Chart changed;
    c.change(changed);
    EXPECT_NE(changed.hash(), hash) << c.what;
  }
}

TEST(ChartCacheText, ReadsBackWhatItWrites) {
  ChartRecords records;
  // The hash is written as 16 zero-padded lower-case hex digits, then the stamp's size, seconds
  // and nanoseconds, each separated by a tab.
  records["00_fragtimeline.png"] = {0x0123456789abcdefull, FileStamp{1234, 1700000000, 999999999}};
  records["b.png"] = {1, FileStamp{0, -5, 0}};
  // A record with no stamp is a chart not yet complete; the expected text leaves it out.
  records["being-written.png"] = {7, std::nullopt};
  const std::string text = chart_cache_text(records);
  EXPECT_EQ(text,
            "korvane chart cache 2\n"
            "00_fragtimeline.png\t0123456789abcdef\t1234\t1700000000\t999999999\n"
            "b.png\t0000000000000001\t0\t-5\t0\n");
  // Only the two records that were written can be read back.
  records.erase("being-written.png");
  const std::optional<ChartRecords> read = parse_chart_cache(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 2u);
  for (const auto& [name, record] : records) {
    const ChartRecord& back = read->at(name);
    EXPECT_EQ(back.hash, record.hash) << name;
    EXPECT_EQ(back.stamp, record.stamp) << name;
  }
  // The header alone is a valid, empty cache, which is not the same as no cache at all.
  const std::optional<ChartRecords> empty = parse_chart_cache("korvane chart cache 2\n");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(ChartCacheText, AnythingButAWholeCacheIsNoCache) {
  const std::string header = "korvane chart cache 2\n";
  const std::string good = "a.png\t0123456789abcdef\t10\t20\t30\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no first line", good},
      {"another version", "korvane chart cache 1\n" + good},
      {"a cut last line", header + good + "b.png\t0123456789abcdef\t10\t20\t3"},
      {"a short hash", header + "a.png\t123456789abcdef\t10\t20\t30\n"},
      {"a long hash", header + "a.png\t00123456789abcdef\t10\t20\t30\n"},
      {"an upper-case hash", header + "a.png\t0123456789ABCDEF\t10\t20\t30\n"},
      {"a hash that is no number", header + "a.png\t0123456789abcdeg\t10\t20\t30\n"},
      {"a negative size", header + "a.png\t0123456789abcdef\t-10\t20\t30\n"},
      {"a size with a plus", header + "a.png\t0123456789abcdef\t+10\t20\t30\n"},
      {"an empty size", header + "a.png\t0123456789abcdef\t\t20\t30\n"},
      {"a second's nanoseconds", header + "a.png\t0123456789abcdef\t10\t20\t1000000000\n"},
      {"negative nanoseconds", header + "a.png\t0123456789abcdef\t10\t20\t-1\n"},
      {"a field missing", header + "a.png\t0123456789abcdef\t10\t20\n"},
      {"a field too many", header + "a.png\t0123456789abcdef\t10\t20\t30\t40\n"},
      {"spaces for tabs", header + "a.png 0123456789abcdef 10 20 30\n"},
      {"a carriage return", header + "a.png\t0123456789abcdef\t10\t20\t30\r\n"},
      {"an empty name", header + "\t0123456789abcdef\t10\t20\t30\n"},
      {"an empty line", header + good + "\n"},
      {"a name twice", header + good + good},
      {"a number past 64 bits", header + "a.png\t0123456789abcdef\t99999999999999999999\t20\t30\n"},
  };
  // A single flaw anywhere makes the whole text unusable; no partial set of records is returned.
  for (const Case& c : cases)
    EXPECT_FALSE(parse_chart_cache(c.text)) << c.what;
  // The unchanged line parses, so each failure above comes from its own change.
  EXPECT_TRUE(parse_chart_cache(header + good)) << "the good line itself";
}

// The output folder at path, opened for a run (it must open).
std::unique_ptr<OutputFolder> output_at(const std::string& path) {
  // A folder that does not open fails the test here instead of later on a null folder.
  OpenedFolder opened = open_output_folder(path.c_str());
  EXPECT_EQ(opened.how, FolderOpening::opened);
  return std::move(opened.folder);
}

TEST(ChartCache, RecordsOnlyNamesThatFitOnALine) {
  testing_support::TempDir dir;
  auto output = output_at(dir.path().string());
  const ChartCache cache(*output);
  EXPECT_TRUE(cache.can_record("01_fragtimeline.png"));
  // Names with a tab or a newline would break the tab-separated, one-line-per-record format, and
  // an empty name would give an empty first field.
  EXPECT_FALSE(cache.can_record(""));
  EXPECT_FALSE(cache.can_record("a\tb.png"));
  EXPECT_FALSE(cache.can_record("a\nb.png"));
  EXPECT_FALSE(ChartCache().can_record("01_fragtimeline.png")) << "a cache not in use";
}

// A folder with the chart a.png and a cache file that records it with hash 42.
struct CachedChart {
  // Members are set up in declaration order: the folder exists before the chart is written, and
  // the chart's time is set before the constructor records its stamp.
  testing_support::TempDir dir;
  std::string folder = dir.path().string();
  std::string chart = dir.write("a.png", "the bytes of a chart");
  std::string cache_file = (dir.path() / kChartCacheName).string();
  // A fixed time lets the cases move it by exactly one nanosecond or one second.
  FileStamp stamp = set_time(chart, 1600000000, 123456789);

  CachedChart() {
    ChartRecords records;
    records["a.png"] = {42, stamp};
    dir.write(kChartCacheName, chart_cache_text(records));
  }
};

TEST(ChartCache, KeepsAFileOnlyWithTheRecordedHashSizeAndTime) {
  struct Case {
    const char* what;
    std::function<void(CachedChart&)> change;
    uint64_t hash;
    bool kept;
  };
  const Case cases[] = {
      {"as recorded", [](CachedChart&) {}, 42, true},
      {"another chart", [](CachedChart&) {}, 43, false},
      {"deleted", [](CachedChart& c) { fs::remove(c.chart); }, 42, false},
      {"cut, its time set back",
       [](CachedChart& c) {
         // The file is cut to 5 bytes and then given back its recorded time, so only the size
         // differs from the record.
         fs::resize_file(c.chart, 5);
         set_time(c.chart, c.stamp.seconds, c.stamp.nanoseconds);
       },
       42, false},
      {"touched a nanosecond later",
       [](CachedChart& c) { set_time(c.chart, c.stamp.seconds, c.stamp.nanoseconds + 1); }, 42,
       false},
      {"touched a second earlier",
       [](CachedChart& c) { set_time(c.chart, c.stamp.seconds - 1, c.stamp.nanoseconds); }, 42,
       false},
      {"a folder in its place",
       [](CachedChart& c) {
         fs::remove(c.chart);
         fs::create_directory(c.chart);
       },
       42, false},
      {"a link to a file with the recorded size and time",
       [](CachedChart& c) {
         // The link's target has the recorded size and time, yet the chart is not kept: the entry
         // at the chart's own name must itself match.
         const std::string target = c.dir.path().string() + "/target.png";
         fs::rename(c.chart, target);
         fs::create_symlink(target, c.chart);
       },
       42, false},
  };
  for (const Case& c : cases) {
    CachedChart site;
    c.change(site);
    auto output = output_at(site.folder);
    ChartCache cache(*output);
    // Reading the cache takes its file off the disk, so a run that ends early leaves no stale
    // cache behind.
    EXPECT_FALSE(fs::exists(site.cache_file)) << c.what << ": taken off the disk once read";
    EXPECT_EQ(cache.keeps("a.png", c.hash), c.kept) << c.what;
    // An entry that does not match is dropped from the records, so it is not saved again.
    EXPECT_EQ(cache.records().count("a.png"), c.kept ? 1u : 0u) << c.what;
    if (c.kept) {
      EXPECT_EQ(cache.records().at("a.png").stamp, site.stamp) << c.what;
    }
  }
  CachedChart site;
  auto output = output_at(site.folder);
  ChartCache cache(*output);
  EXPECT_FALSE(cache.keeps("b.png", 42)) << "not recorded";
}

TEST(ChartCache, AMissingMalformedOrStrangeCacheFileKeepsNothing) {
  struct Case {
    const char* what;
    std::function<void(CachedChart&)> change;
  };
  const Case cases[] = {
      {"missing", [](CachedChart& c) { fs::remove(c.cache_file); }},
      {"malformed", [](CachedChart& c) { c.dir.write(kChartCacheName, "\x89PNG\r\n garbage"); }},
      {"cut",
       [](CachedChart& c) { fs::resize_file(c.cache_file, fs::file_size(c.cache_file) - 1); }},
      {"a folder",
       [](CachedChart& c) {
         fs::remove(c.cache_file);
         fs::create_directory(c.cache_file);
       }},
      // Not waited on: reading it would block for ever.
      {"a named pipe",
       [](CachedChart& c) {
         fs::remove(c.cache_file);
         ASSERT_EQ(mkfifo(c.cache_file.c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    CachedChart site;
    c.change(site);
    auto output = output_at(site.folder);
    ChartCache cache(*output);
    EXPECT_FALSE(cache.keeps("a.png", 42)) << c.what;
  }
}

TEST(ChartCache, SavesThisRunsCompleteChartsForTheNextRun) {
  CachedChart site;
  const std::string b = site.dir.write("b.png", "another chart");
  const FileStamp b_stamp = set_time(b, 1600000001, 5);
  {
    auto output = output_at(site.folder);
    ChartCache cache(*output);
    ASSERT_TRUE(cache.keeps("a.png", 42));
    *cache.writes("b.png", 7) = b_stamp;
    // Left without a stamp, c.png is not saved.
    cache.writes("c.png", 8);  // never completed
    std::optional<FileStamp>* d = cache.writes("d.png", 9);
    *d = b_stamp;
    cache.forget("d.png");  // could not be written after all
    EXPECT_TRUE(cache.keeps("b.png", 7)) << "written by this run";
    EXPECT_FALSE(cache.keeps("b.png", 8)) << "another chart for the same file";
    // A chart still being written with the same hash counts as kept within this run.
    EXPECT_TRUE(cache.keeps("c.png", 8)) << "being written by this run";
    ASSERT_TRUE(cache.save());
  }
  // Only a.png and b.png are saved, in name order; 42 is 2a in hex, and the sizes 20 and 13 are
  // the lengths of the two files' texts.
  EXPECT_EQ(read_file(site.cache_file),
            "korvane chart cache 2\n"
            "a.png\t000000000000002a\t20\t1600000000\t123456789\n"
            "b.png\t0000000000000007\t13\t1600000001\t5\n");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(site.folder))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  // The folder holds only the two charts, the cache file and the folder's lock file.
  EXPECT_EQ(files, (std::vector<std::string>{kChartCacheName, kLockName, "a.png", "b.png"}))
      << "no temporary file is left";

  // A new run reads what was saved, so both charts are kept by it.
  auto output = output_at(site.folder);
  ChartCache next(*output);
  EXPECT_TRUE(next.keeps("b.png", 7));
  EXPECT_TRUE(next.keeps("a.png", 42));
}

TEST(ChartCache, ACacheThatCannotBeWrittenSaysWhyAndLeavesNothingBehind) {
  CachedChart site;
  auto output = output_at(site.folder);
  ChartCache cache(*output);
  // With a child inside it, this folder cannot be removed or replaced by the saved file.
  fs::create_directory(site.cache_file);  // a folder cannot be replaced
  fs::create_directory(site.cache_file + "/x");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cache.save());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "failed to write '" + site.cache_file + "': Is a directory\n");
  // Any entry that is_temporary_name matches would be a leftover from the failed save.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(site.folder))
    entries += is_temporary_name(entry.path().filename().string());
  EXPECT_EQ(entries, 0) << "the temporary file is removed";
  // A default-constructed cache writes nothing, so saving it succeeds.
  EXPECT_TRUE(ChartCache().save()) << "a cache not in use has nothing to write";
}

}  // namespace
