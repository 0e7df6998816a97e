// Runs the built korvane on the fixture logs of testdata/e2e and compares its console
// output and exit status with the golden files there (scripts/update-golden writes them).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "charts/chart_cache.h"
#include "pages/page_cache.h"
#include "pages/site_record.h"
#include "run/run_driver.h"
#include "runtime/settings.h"
#include "store/history_store.h"
#include "testing/command.h"
#include "testing/folder_files.h"
#include "testing/installed_data.h"
#include "testing/settings_guard.h"
#include "testing/temp_dir.h"

namespace {

const std::string kSource = KORVANE_SOURCE_DIR;

struct Result {
  std::string console;  // standard error
  int status;
  std::string out;  // standard output
};

// Runs one case; args are shell words, as in cases.txt.
Result run_case(const std::string& args, const std::string& site = "") {
  testing_support::TempDir dir;
  const std::string out = (dir.path() / "stdout").string();
  std::string command =
      "E2E_STDOUT='" + out + "' " + kSource + "/scripts/e2e-run " KORVANE_BINARY " " + args;
  if (!site.empty()) command = "E2E_SITE=" + site + " " + command;
  testing_support::CommandResult r = testing_support::run_command(command);
  return {r.output, r.status, testing_support::read_file(out)};
}

// Each case of cases.txt: its exit status, its standard error byte for byte, and its
// standard output (empty where the case has no golden .stdout file).
TEST(EndToEnd, ConsoleMatchesGoldenFiles) {
  const std::string installed = testing_support::installed_maps_reason();
  if (!installed.empty()) GTEST_SKIP() << installed;
  std::ifstream cases(kSource + "/testdata/e2e/cases.txt");
  std::string line;
  int ran = 0;
  while (std::getline(cases, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    std::string name = line.substr(0, bar1);
    int status = std::stoi(line.substr(bar1 + 1, bar2 - bar1 - 1));
    Result r = run_case(line.substr(bar2 + 1));
    const std::string golden = kSource + "/testdata/e2e/" + name;
    EXPECT_EQ(r.status, status) << name;
    EXPECT_EQ(r.console, testing_support::read_file(golden + ".stderr")) << name;
    EXPECT_EQ(r.out, testing_support::read_file(golden + ".stdout")) << name;
    ++ran;
  }
  EXPECT_GT(ran, 0);
}

// The whole site of the small log with the test templates, byte for byte: every page,
// chart and static file (the test templates hold no date or time tags). The chart cache
// is no part of the golden site, since it holds the modification times of the charts: it
// is only checked to record every chart; nor is the history store, which holds times too.
TEST(EndToEnd, SiteMatchesGoldenFiles) {
  const std::string installed = testing_support::installed_maps_reason();
  if (!installed.empty()) GTEST_SKIP() << installed;
  testing_support::TempDir dir;
  const std::string site = (dir.path() / "site").string();
  Result r = run_case("-a small.log", site);
  EXPECT_EQ(r.status, 0) << r.console;
  auto written = testing_support::files_of(site);
  const auto golden = testing_support::files_of(kSource + "/testdata/e2e/site");
  ASSERT_FALSE(golden.empty());
  const auto cache = written.find(kChartCacheName);
  ASSERT_NE(cache, written.end()) << "the chart cache was not written";
  const std::optional<ChartRecords> records = parse_chart_cache(cache->second);
  ASSERT_TRUE(records) << cache->second;
  std::set<std::string> recorded, charts;
  for (const auto& [name, record] : *records)
    recorded.insert(name);
  for (const auto& [name, bytes] : golden) {
    if (name.ends_with(".png")) charts.insert(name);
  }
  EXPECT_EQ(recorded, charts);
  written.erase(cache);
  // The history store: its own tests read it.
  EXPECT_EQ(written.erase(kStoreName), 1u) << "the history store was not written";
  // The pages' record, for the next run: it holds the times its pages were written.
  EXPECT_EQ(written.erase(kPageCacheName), 1u) << "the pages were not recorded";
  // The site's record, for the next run: it holds the stamps of the folders.
  EXPECT_EQ(written.erase(kSiteRecordName), 1u) << "the site was not recorded";
  // The lock of the output folder: an empty file that stays.
  const auto lock = written.find(kLockName);
  ASSERT_NE(lock, written.end()) << "the folder was not locked";
  EXPECT_EQ(lock->second, "");
  written.erase(lock);
  // The record of the files written: every file of the site.
  const auto record = written.find(kRecordName);
  ASSERT_NE(record, written.end()) << "the files written were not recorded";
  const std::optional<FileNames> names = parse_file_record(record->second);
  ASSERT_TRUE(names) << record->second;
  FileNames golden_names;
  for (const auto& [name, bytes] : golden)
    golden_names.insert(name);
  EXPECT_EQ(*names, golden_names);
  written.erase(record);
  for (const auto& [name, bytes] : golden) {
    auto found = written.find(name);
    if (found == written.end()) {
      ADD_FAILURE() << name << " was not written";
    } else {
      EXPECT_EQ(found->second, bytes) << name;
    }
  }
  for (const auto& [name, bytes] : written)
    EXPECT_TRUE(golden.count(name)) << name << " was written but is not in the golden site";
}

TEST(EndToEnd, BufferedConsoleIsTheTextOfAnUnbufferedRun) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  // A damaged log: games whose lines are mixed with bytes of every value, so that the
  // console holds game numbers between a few thousand warnings, several times what the
  // buffer of standard error holds.
  std::string log;
  uint32_t state = 7;
  for (int g = 0; g < 40; ++g) {
    log += " 0:00 InitGame: \\mapname\\q3dm1\n 0:01 ClientConnect: 1\n";
    for (int i = 0; i < 2000; ++i) {
      state = state * 1103515245u + 12345u;
      log += static_cast<char>(state >> 24);
    }
    log += "\n 0:30 Exit: Timelimit hit.\n 0:31 ShutdownGame:\n";
  }
  testing_support::TempDir dir;
  dir.write("damaged.log", log);

  // The program buffers its standard error; this test process does not.
  const std::string templates = kSource + "/testdata/templates/plain";
  testing_support::CommandResult run =
      testing_support::run_command("cd '" + dir.path().string() + "' && " KORVANE_BINARY " -t '" +
                                   templates + "' -o site damaged.log 2>&1 >/dev/null");
  Result buffered{run.output, run.status, ""};
  // The run below reads the log as anew: the store would have it read only what is new.
  std::filesystem::remove(dir.path() / "site" / kStoreName);

  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  settings() = Settings{};
  settings().data_dir = kInstalledDataDir;  // as the program has it
  settings().template_dir.emplace(templates);
  settings().output_dir.emplace("site");
  settings().formula_text.emplace("F-((D/2)+(S))");
  testing::internal::CaptureStderr();
  EXPECT_EQ(process_log({"damaged.log"}), RunOutcome::done);
  const std::string unbuffered = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(here);

  EXPECT_EQ(buffered.status, 0);
  EXPECT_GT(unbuffered.size(), 200000u) << "the console outgrows the buffer";
  EXPECT_NE(unbuffered.find("39 \n  parsed 40 games"), std::string::npos);
  EXPECT_TRUE(buffered.console == unbuffered) << "the texts differ";
}

TEST(EndToEnd, RealServerLogAsANewUserRunsIt) {
  std::string log = kSource + "/../shared/logs/real-ioq3-deathmatch.log";
  if (!std::ifstream(log)) GTEST_SKIP() << "no real logs here";
  Result r = run_case("-a " + log);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("parsed 21 games"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("\ndone\n"), std::string::npos);
}

}  // namespace
