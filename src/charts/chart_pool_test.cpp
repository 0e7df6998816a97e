#include "charts/chart_pool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fatal_error.h"
#include "testing/chart_images.h"
#include "testing/file_limit.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using testing_support::noise_image;
using testing_support::read_file;

// A stand-in for the hash of what image was drawn from: its size, pixels and colours.
uint64_t image_hash(const TimelineImage& image, const Palette& palette) {
  uint64_t h = 14695981039346656037ull;
  const auto add = [&h](uint64_t byte) { h = (h ^ byte) * 1099511628211ull; };
  add(static_cast<uint64_t>(image.width));
  add(static_cast<uint64_t>(image.height));
  for (size_t i = 0; i < static_cast<size_t>(image.width) * static_cast<size_t>(image.height); ++i)
    add(image.pixels[i]);
  for (const Rgb& color : palette.colors) {
    for (uint8_t c : color)
      add(c);
  }
  return h;
}

// Hands a drawn image to the pool as a page's chart comes, with its hash when the pool
// records the name.
void store_image(ChartPool& pool, std::string_view name, TimelineImage image,
                 const Palette& palette) {
  std::optional<uint64_t> hash;
  if (pool.hashes(name)) hash = image_hash(image, palette);
  pool.store_hashed(name, std::move(image), palette, hash);
}

// Equal bytes; on a difference only the sizes are shown, not the binary text.
testing::AssertionResult same_bytes(const std::string& written, const std::string& expected) {
  if (written == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the bytes differ: " << written.size() << " bytes written, "
                                     << expected.size() << " expected";
}

// What write_png writes for the image on the calling thread.
std::string written_at_once(const std::filesystem::path& path, const TimelineImage& image,
                            const Palette& palette) {
  EXPECT_TRUE(
      write_png(path.c_str(), image.pixels.get(), image.width, image.height, palette.colors));
  return read_file(path);
}

// The output folder at path, opened for a run (it must open).
std::unique_ptr<OutputFolder> output_at(const std::filesystem::path& path) {
  OpenedFolder opened = open_output_folder(path.c_str());
  EXPECT_EQ(opened.how, FolderOpening::opened);
  return std::move(opened.folder);
}

TEST(ChartPool, WritesEveryChartAsWritePngDoes) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  palette->colors[1] = {10, 20, 30};
  const int sizes[][2] = {{1, 1}, {400, 150}, {37, 250}, {1024, 3}, {64, 64}, {300, 300}};
  std::vector<std::string> expected;
  {
    auto folder = output_at(dir.path() / "site");
    ChartPool pool(3, *folder);
    for (unsigned i = 0; i < std::size(sizes); ++i) {
      TimelineImage image = noise_image(sizes[i][0], sizes[i][1], i);
      expected.push_back(
          written_at_once(dir.path() / ("direct" + std::to_string(i)), image, *palette));
      // In place of a file that held more: the chart file holds just the new image.
      const std::string name = "pooled" + std::to_string(i);
      dir.write("site/" + name, std::string(400000, 'o') + "old");
      store_image(pool, name, std::move(image), *palette);
    }
    EXPECT_TRUE(pool.finish());
  }
  for (unsigned i = 0; i < std::size(sizes); ++i) {
    EXPECT_FALSE(expected[i].empty()) << i;
    EXPECT_TRUE(
        same_bytes(read_file(dir.path() / "site" / ("pooled" + std::to_string(i))), expected[i]))
        << i;
  }
}

// Two charts stored to one name, the first still being written when the second comes:
// the file holds the second, as when each was written at once.
TEST(ChartPool, ANameStoredAgainHoldsTheLastChart) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  for (unsigned round = 0; round < 5; ++round) {
    {
      auto folder = output_at(dir.path() / "site");
      ChartPool pool(2, *folder);
      store_image(pool, "chart.png", noise_image(600, 600, round), *palette);
      store_image(pool, "chart.png", noise_image(300, 200, round + 100), *palette);
      EXPECT_TRUE(pool.finish());
    }
    EXPECT_TRUE(same_bytes(
        read_file(dir.path() / "site" / "chart.png"),
        written_at_once(dir.path() / "direct.png", noise_image(300, 200, round + 100), *palette)))
        << "round " << round;
  }
}

// A chart whose file holds what it would be written as is kept: the file is not opened
// (its time stays as it was); a chart that changed is written and recorded.
TEST(ChartPool, WithACacheKeepsTheChartsThatWouldComeOutTheSame) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string folder = (dir.path() / "site").string();
  const std::string a = folder + "/a.png", b = folder + "/b.png", c = folder + "/c.png";
  {
    auto output = output_at(folder);
    ChartCache cache(*output);
    ChartPool pool(2, *output, &cache);
    store_image(pool, "a.png", noise_image(200, 100, 1), *palette);
    store_image(pool, "b.png", noise_image(200, 100, 2), *palette);
    store_image(pool, "c.png", noise_image(200, 100, 3), *palette);
    EXPECT_TRUE(pool.finish());
    ASSERT_TRUE(cache.save());
  }
  // The files and their records set back in time, as if written long ago.
  ChartRecords records = parse_chart_cache(read_file(folder + "/" + kChartCacheName)).value();
  ASSERT_EQ(records.size(), 3u);
  for (auto& [name, record] : records) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, 0), 0);
    record.stamp = file_stamp((folder + "/" + name).c_str());
  }
  dir.write("site/" + std::string(kChartCacheName), chart_cache_text(records));

  auto output = output_at(folder);
  ChartCache cache(*output);
  {
    ChartPool pool(2, *output, &cache);
    store_image(pool, "a.png", noise_image(200, 100, 1), *palette);
    store_image(pool, "b.png", noise_image(200, 100, 22), *palette);
    auto brighter = palette_new();
    brighter->colors[200] = {1, 2, 3};
    store_image(pool, "c.png", noise_image(200, 100, 3), *brighter);
    EXPECT_TRUE(pool.finish());
  }
  EXPECT_EQ(file_stamp(a.c_str()), records["a.png"].stamp) << "kept";
  EXPECT_NE(file_stamp(b.c_str()), records["b.png"].stamp) << "other pixels";
  EXPECT_NE(file_stamp(c.c_str()), records["c.png"].stamp) << "other colours";
  EXPECT_TRUE(same_bytes(read_file(b), written_at_once(dir.path() / "direct.png",
                                                       noise_image(200, 100, 22), *palette)));
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    const ChartRecord& record = cache.records().at(name);
    EXPECT_EQ(record.stamp, file_stamp((folder + "/" + name).c_str())) << name;
  }
  EXPECT_EQ(cache.records().at("a.png").hash, records["a.png"].hash);
  EXPECT_NE(cache.records().at("b.png").hash, records["b.png"].hash);
}

// A chart recorded by the cache whose file is now a link to a file with the recorded size
// and time is not kept: the link is replaced by the chart, its target left alone.
TEST(ChartPool, WithACacheALinkInPlaceOfAChartIsReplaced) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string folder = (dir.path() / "site").string();
  {
    auto output = output_at(folder);
    ChartCache cache(*output);
    ChartPool pool(1, *output, &cache);
    store_image(pool, "a.png", noise_image(20, 10, 1), *palette);
    EXPECT_TRUE(pool.finish());
    ASSERT_TRUE(cache.save());
  }
  const std::string target = (dir.path() / "target.png").string();
  std::filesystem::rename(folder + "/a.png", target);
  std::filesystem::create_symlink(target, folder + "/a.png");
  const std::string before = read_file(target);
  auto output = output_at(folder);
  ChartCache cache(*output);
  ChartPool pool(1, *output, &cache);
  store_image(pool, "a.png", noise_image(20, 10, 1), *palette);
  EXPECT_TRUE(pool.finish());
  EXPECT_FALSE(std::filesystem::is_symlink(folder + "/a.png"));
  EXPECT_EQ(read_file(folder + "/a.png"), before);
  EXPECT_EQ(read_file(target), before);
}

// A chart that cannot be begun (a folder in its place) is reported when handed over;
// the pool has failed, takes no further chart, and says so at finish().
TEST(ChartPool, AFileThatCannotBeBegunIsReportedWhenHandedOver) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  auto folder = output_at(dir.path() / "site");
  std::filesystem::create_directories(dir.path() / "site" / "x.png");
  ChartPool pool(2, *folder);
  CaptureStderr();
  store_image(pool, "x.png", noise_image(4, 4, 1), *palette);
  store_image(pool, "y.png", noise_image(4, 4, 2), *palette);
  EXPECT_EQ(GetCapturedStderr(), "  png_write_error\nfailed to write '" +
                                     (dir.path() / "site" / "x.png").string() +
                                     "': Is a directory\n");
  EXPECT_TRUE(pool.failed());
  EXPECT_FALSE(pool.finish());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "site" / "y.png"));
}

TEST(ChartPool, ZeroThreadsMeansOnePerCore) {
  testing_support::TempDir dir;
  auto folder = output_at(dir.path());
  EXPECT_EQ(ChartPool(3, *folder).threads(), 3);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(ChartPool(0, *folder).threads(), cores > 0 ? cores : 1);
}

// A write that fails under the library in a worker (here: past the largest file the
// process may write, as on a full disk) ends the run from the page thread with the
// library's message and the system's reason; the earlier chart stays.
TEST(ChartPoolDeathTest, ALibraryErrorInAWorkerEndsTheRunWithItsMessage) {
  auto palette = palette_new();
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "site");
  const std::string big = dir.write("site/big.png", "an earlier chart");
  EXPECT_EXIT(
      {
        testing_support::limit_file_size(4096);
        auto folder = output_at(dir.path() / "site");
        ChartPool pool(2, *folder);
        store_image(pool, "big.png", noise_image(256, 256, 3), *palette);
        store_image(pool, "fine.png", noise_image(8, 8, 4), *palette);
        (void)pool.finish();
      },
      testing::ExitedWithCode(255),
      "^ERROR FILE : Write Error\nfailed to write '" + big + "': File too large\n$");
  EXPECT_EQ(read_file(big), "an earlier chart");
}

// A library error ends the run before the cache is written, and the cache was taken off
// the disk when read: a chart the failed run rewrote is written again by the next run even
// when its size and time happen to be those recorded before (a file rewritten within the
// same tick of the file system's clock).
TEST(ChartPoolDeathTest, ALibraryErrorLeavesNoCacheThatCouldKeepAChartItRewrote) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::filesystem::path site = dir.path() / "site";
  const std::string a = (site / "a.png").string();
  {
    auto folder = output_at(site);
    ChartCache cache(*folder);
    ChartPool pool(2, *folder, &cache);
    store_image(pool, "a.png", noise_image(40, 40, 1), *palette);
    store_image(pool, "b.png", noise_image(40, 40, 2), *palette);
    EXPECT_TRUE(pool.finish());
    ASSERT_TRUE(cache.save());
  }
  const ChartRecord recorded =
      parse_chart_cache(read_file(site / kChartCacheName)).value_or(ChartRecords{})["a.png"];
  ASSERT_TRUE(recorded.stamp);
  EXPECT_EXIT(
      {
        testing_support::limit_file_size(4096);
        auto folder = output_at(site);
        ChartCache cache(*folder);
        ChartPool pool(2, *folder, &cache);
        store_image(pool, "a.png", noise_image(40, 40, 11), *palette);
        store_image(pool, "b.png", noise_image(256, 256, 3), *palette);
        (void)pool.finish();
        (void)cache.save();
      },
      testing::ExitedWithCode(255), "^ERROR FILE : Write Error\n");
  EXPECT_FALSE(std::filesystem::exists(site / kChartCacheName));
  std::filesystem::resize_file(a, static_cast<uintmax_t>(recorded.stamp->size));
  const timespec times[2] = {{0, UTIME_OMIT},
                             {recorded.stamp->seconds, recorded.stamp->nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
  ASSERT_EQ(file_stamp(a.c_str()), recorded.stamp);
  auto folder = output_at(site);
  ChartCache next(*folder);
  EXPECT_FALSE(next.keeps("a.png", recorded.hash));
}

TEST(ChartPoolDeathTest, ChartsHandedOverAreCompleteWhenThePageThreadEndsTheRun) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  EXPECT_EXIT(
      {
        auto folder = output_at(dir.path() / "site");
        ChartPool pool(1, *folder);
        store_image(pool, "big.png", noise_image(1024, 1024, 5), *palette);
        fatal_error("tag-error\n");
      },
      testing::ExitedWithCode(255), "^tag-error\n$");
  const TimelineImage image = noise_image(1024, 1024, 5);
  EXPECT_TRUE(same_bytes(read_file(dir.path() / "site" / "big.png"),
                         written_at_once(dir.path() / "direct.png", image, *palette)));
}

// Every pool alive when the run ends has its charts finished, not only the first one made.
TEST(ChartPoolDeathTest, EveryPoolFinishesItsChartsWhenTheRunEnds) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  EXPECT_EXIT(
      {
        auto first = output_at(dir.path() / "first");
        auto second = output_at(dir.path() / "second");
        ChartPool one(1, *first);
        ChartPool two(1, *second);
        store_image(one, "chart.png", noise_image(700, 700, 6), *palette);
        store_image(two, "chart.png", noise_image(700, 700, 7), *palette);
        fatal_error("tag-error\n");
      },
      testing::ExitedWithCode(255), "^tag-error\n$");
  EXPECT_TRUE(
      same_bytes(read_file(dir.path() / "first" / "chart.png"),
                 written_at_once(dir.path() / "direct.png", noise_image(700, 700, 6), *palette)));
  EXPECT_TRUE(
      same_bytes(read_file(dir.path() / "second" / "chart.png"),
                 written_at_once(dir.path() / "direct.png", noise_image(700, 700, 7), *palette)));
}

// A chart given by its series is drawn and written; in a run over that site, the same
// series keep the file as it stands (it is not drawn again), changed series write it
// anew, and a chart whose series are missing is drawn all the same, so the library's
// messages about them come in every run.
TEST(ChartPool, KeepsAChartOfTheSameSeriesAndStillDrawsOneWithSeriesMissing) {
  using testing_support::SeriesSet;
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string folder = (dir.path() / "site").string();
  const SeriesSet lines({{{0, 10, 20}, {0, 2, 1}}, {{0, 5}, {0, 3}}});
  const SeriesSet changed({{{0, 10, 20}, {0, 2, 2}}, {{0, 5}, {0, 3}}});
  const SeriesSet none({});
  ChartArgs args;
  args.width = 60;
  args.height = 20;
  // Each run: the console, and the modification times of the files after it.
  const auto run = [&](const SeriesSet& a) {
    auto output = output_at(folder);
    ChartCache cache(*output);
    CaptureStderr();
    {
      ChartPool pool(2, *output, &cache);
      pool.store("a.png", a.series(args), *palette);
      pool.store("none.png", none.series(args), *palette);
      EXPECT_TRUE(pool.finish());
    }
    const std::string console = GetCapturedStderr();
    EXPECT_TRUE(cache.save());
    return std::make_pair(console, std::make_pair(file_stamp((folder + "/a.png").c_str()),
                                                  file_stamp((folder + "/none.png").c_str())));
  };
  const auto first = run(lines);
  EXPECT_NE(first.first.find("out of bounds-access"), std::string::npos) << first.first;
  const auto again = run(lines);
  EXPECT_EQ(again.first, first.first) << "the missing series spoke again";
  EXPECT_EQ(again.second.first, first.second.first) << "a.png was kept";
  const auto other = run(changed);
  EXPECT_EQ(other.first, first.first);
  EXPECT_NE(other.second.first, first.second.first) << "a.png was written anew";
  const TimelineImage drawn = draw_timeline(changed.xs(), changed.ys(), args);
  EXPECT_TRUE(same_bytes(read_file(folder + "/a.png"),
                         written_at_once(dir.path() / "direct.png", drawn, *palette)));
}

}  // namespace
