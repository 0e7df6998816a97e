#include "charts/chart_pool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "log/fatal_error.h"
#include "testing/chart_images.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using testing_support::read_file;

using testing_support::noise_image;

// Equal bytes; on a difference only the sizes are shown, not the binary text.
testing::AssertionResult same_bytes(const std::string& written, const std::string& expected) {
  if (written == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the bytes differ: " << written.size() << " bytes written, "
                                     << expected.size() << " expected";
}

// What write_png writes for the image on the calling thread.
std::string written_at_once(const std::filesystem::path& path, const TimelineImage& image,
                            const Palette& palette) {
  write_png(path.c_str(), image.pixels.get(), image.width, image.height, palette.colors);
  return read_file(path);
}

TEST(ChartPool, WritesEveryChartAsWritePngDoes) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  palette->colors[1] = {10, 20, 30};
  const int sizes[][2] = {{1, 1}, {400, 150}, {37, 250}, {1024, 3}, {64, 64}, {300, 300}};
  std::vector<std::string> expected;
  {
    ChartPool pool(3);
    for (unsigned i = 0; i < std::size(sizes); ++i) {
      TimelineImage image = noise_image(sizes[i][0], sizes[i][1], i);
      expected.push_back(
          written_at_once(dir.path() / ("direct" + std::to_string(i)), image, *palette));
      // Written over a file that held more: the chart file holds just the new image.
      const std::string path =
          dir.write("pooled" + std::to_string(i), std::string(400000, 'o') + "old");
      pool.store(path.c_str(), std::move(image), *palette);
    }
    pool.finish();
  }
  for (unsigned i = 0; i < std::size(sizes); ++i) {
    EXPECT_FALSE(expected[i].empty()) << i;
    EXPECT_TRUE(same_bytes(read_file(dir.path() / ("pooled" + std::to_string(i))), expected[i]))
        << i;
  }
}

// Two charts stored to one path, the first still being written when the second comes:
// the file holds the second, whole, as when each was written at once.
TEST(ChartPool, APathStoredAgainHoldsTheLastChartWhole) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string path = (dir.path() / "chart.png").string();
  for (unsigned round = 0; round < 5; ++round) {
    {
      ChartPool pool(2);
      pool.store(path.c_str(), noise_image(600, 600, round), *palette);
      pool.store(path.c_str(), noise_image(300, 200, round + 100), *palette);
      pool.finish();
    }
    EXPECT_TRUE(same_bytes(
        read_file(path),
        written_at_once(dir.path() / "direct.png", noise_image(300, 200, round + 100), *palette)))
        << "round " << round;
  }
}

// A chart whose file holds what it would be written as is kept: the file is not opened
// (its time stays as it was); a chart that changed is written and recorded.
TEST(ChartPool, WithACacheKeepsTheChartsThatWouldComeOutTheSame) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string folder = dir.path().string();
  const std::string a = folder + "/a.png", b = folder + "/b.png", c = folder + "/c.png";
  {
    ChartCache cache(folder);
    ChartPool pool(2, &cache);
    pool.store(a.c_str(), noise_image(200, 100, 1), *palette);
    pool.store(b.c_str(), noise_image(200, 100, 2), *palette);
    pool.store(c.c_str(), noise_image(200, 100, 3), *palette);
    pool.finish();
    ASSERT_TRUE(cache.save());
  }
  // The files and their records set back in time, as if written long ago.
  ChartRecords records = parse_chart_cache(read_file(dir.path() / kChartCacheName)).value();
  ASSERT_EQ(records.size(), 3u);
  for (auto& [name, record] : records) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, 0), 0);
    record.stamp = file_stamp((folder + "/" + name).c_str());
  }
  dir.write(kChartCacheName, chart_cache_text(records));

  ChartCache cache(folder);
  {
    ChartPool pool(2, &cache);
    pool.store(a.c_str(), noise_image(200, 100, 1), *palette);
    pool.store(b.c_str(), noise_image(200, 100, 22), *palette);
    auto brighter = palette_new();
    brighter->colors[200] = {1, 2, 3};
    pool.store(c.c_str(), noise_image(200, 100, 3), *brighter);
    pool.finish();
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

TEST(ChartPool, AFileThatCannotBeCreatedIsReportedWhenHandedOver) {
  auto palette = palette_new();
  ChartPool pool(2);
  CaptureStderr();
  pool.store("/nonexistent-folder/x.png", noise_image(4, 4, 1), *palette);
  EXPECT_EQ(GetCapturedStderr(), "  png_write_error\n");
  pool.finish();
}

TEST(ChartPool, ZeroThreadsMeansOnePerCore) {
  EXPECT_EQ(ChartPool(3).threads(), 3);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(ChartPool(0).threads(), cores > 0 ? cores : 1);
}

// A device that takes no bytes: the library's writes fail with its "Write Error".
bool have_full_device() {
  return std::filesystem::exists("/dev/full");
}

TEST(ChartPoolDeathTest, ALibraryErrorInAWorkerEndsTheRunWithItsMessage) {
  if (!have_full_device()) GTEST_SKIP() << "no /dev/full";
  auto palette = palette_new();
  testing_support::TempDir dir;
  const std::string fine = (dir.path() / "fine.png").string();
  EXPECT_EXIT(
      {
        ChartPool pool(2);
        pool.store("/dev/full", noise_image(256, 256, 3), *palette);
        pool.store(fine.c_str(), noise_image(8, 8, 4), *palette);
        pool.finish();
      },
      testing::ExitedWithCode(255), "^ERROR FILE : Write Error\n$");
  EXPECT_EXIT(
      write_png("/dev/full", noise_image(256, 256, 3).pixels.get(), 256, 256, palette->colors),
      testing::ExitedWithCode(255), "^ERROR FILE : Write Error\n$");
}

// A library error ends the run before the cache is written, and the cache was taken off
// the disk when read: a chart the failed run rewrote is written again by the next run even
// when its size and time happen to be those recorded before (a file rewritten within the
// same tick of the file system's clock).
TEST(ChartPoolDeathTest, ALibraryErrorLeavesNoCacheThatCouldKeepAChartItRewrote) {
  if (!have_full_device()) GTEST_SKIP() << "no /dev/full";
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string folder = dir.path().string();
  const std::string a = folder + "/a.png", b = folder + "/b.png";
  {
    ChartCache cache(folder);
    ChartPool pool(2, &cache);
    pool.store(a.c_str(), noise_image(200, 100, 1), *palette);
    pool.store(b.c_str(), noise_image(200, 100, 2), *palette);
    pool.finish();
    ASSERT_TRUE(cache.save());
  }
  const ChartRecord recorded =
      parse_chart_cache(read_file(dir.path() / kChartCacheName)).value_or(ChartRecords{})["a.png"];
  ASSERT_TRUE(recorded.stamp);
  std::filesystem::remove(b);
  std::filesystem::create_symlink("/dev/full", b);
  EXPECT_EXIT(
      {
        ChartCache cache(folder);
        ChartPool pool(2, &cache);
        pool.store(a.c_str(), noise_image(200, 100, 11), *palette);
        pool.store(b.c_str(), noise_image(256, 256, 3), *palette);
        pool.finish();
        cache.save();
      },
      testing::ExitedWithCode(255), "^ERROR FILE : Write Error\n$");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kChartCacheName));
  std::filesystem::resize_file(a, static_cast<uintmax_t>(recorded.stamp->size));
  const timespec times[2] = {{0, UTIME_OMIT},
                             {recorded.stamp->seconds, recorded.stamp->nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
  ASSERT_EQ(file_stamp(a.c_str()), recorded.stamp);
  ChartCache next(folder);
  EXPECT_FALSE(next.keeps("a.png", a.c_str(), recorded.hash));
}

TEST(ChartPoolDeathTest, ChartsHandedOverAreCompleteWhenThePageThreadEndsTheRun) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string path = (dir.path() / "big.png").string();
  EXPECT_EXIT(
      {
        ChartPool pool(1);
        pool.store(path.c_str(), noise_image(1024, 1024, 5), *palette);
        fatal_error("tag-error\n");
      },
      testing::ExitedWithCode(255), "^tag-error\n$");
  const TimelineImage image = noise_image(1024, 1024, 5);
  EXPECT_TRUE(
      same_bytes(read_file(path), written_at_once(dir.path() / "direct.png", image, *palette)));
}

// Every pool alive when the run ends has its charts finished, not only the first one made.
TEST(ChartPoolDeathTest, EveryPoolFinishesItsChartsWhenTheRunEnds) {
  testing_support::TempDir dir;
  auto palette = palette_new();
  const std::string first = (dir.path() / "first.png").string();
  const std::string second = (dir.path() / "second.png").string();
  EXPECT_EXIT(
      {
        ChartPool one(1);
        ChartPool two(1);
        one.store(first.c_str(), noise_image(700, 700, 6), *palette);
        two.store(second.c_str(), noise_image(700, 700, 7), *palette);
        fatal_error("tag-error\n");
      },
      testing::ExitedWithCode(255), "^tag-error\n$");
  EXPECT_TRUE(same_bytes(read_file(first), written_at_once(dir.path() / "direct.png",
                                                           noise_image(700, 700, 6), *palette)));
  EXPECT_TRUE(same_bytes(read_file(second), written_at_once(dir.path() / "direct.png",
                                                            noise_image(700, 700, 7), *palette)));
}

}  // namespace
