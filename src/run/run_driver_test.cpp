#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "log/settings.h"
#include "testing/settings_guard.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(ProcessLog, KeepsAtMost1024Games) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  std::string log;
  for (int i = 0; i < 1030; ++i) {
    log += " 0:00 InitGame: \\mapname\\q3dm1\n 0:10 Exit: Timelimit hit.\n 0:11 ShutdownGame:\n";
  }
  testing_support::TempDir dir;
  std::string path = dir.write("games.log", log);
  settings() = Settings{};
  settings().formula_text.emplace("F");
  settings().template_dir = KORVANE_SOURCE_DIR "/testdata/templates/plain";
  settings().output_dir = (dir.path() / "site").string();
  CaptureStderr();
  EXPECT_TRUE(process_log(path.c_str()));
  std::string console = GetCapturedStderr();
  EXPECT_NE(console.find("1022 1023 \n  parsed 1024 games\n"), std::string::npos);
  EXPECT_EQ(console.find("1024 "), console.find("1024 games")) << "no game number 1024";
}

TEST(ProcessLog, DroppedGamesLeaveNoGapAndAllGamesKeepsThem) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  const std::string complete =
      " 0:00 InitGame: \\mapname\\q3dm1\n 0:10 Exit: Timelimit hit.\n 0:11 ShutdownGame:\n";
  const std::string incomplete = " 0:00 InitGame: \\mapname\\q3dm1\n 0:11 ShutdownGame:\n";
  testing_support::TempDir dir;
  std::string path = dir.write("games.log", complete + incomplete + complete);
  for (bool all : {false, true}) {
    settings() = Settings{};
    settings().formula_text.emplace("F");
    settings().keep_all_games = all;
    CaptureStderr();
    (void)process_log(path.c_str());  // no template folder: only the numbers count here
    std::string console = GetCapturedStderr();
    // The numbers follow the map-name line when a maps.txt is in the working folder.
    size_t numbers = console.find("00 ");
    ASSERT_NE(numbers, std::string::npos) << console;
    EXPECT_EQ(console.substr(numbers, console.find('\n', numbers) - numbers),
              all ? "00  01 02 " : "00 01 ");
  }
  settings() = Settings{};
  CaptureStderr();
  EXPECT_FALSE(process_log((dir.path() / "absent.log").c_str()));
  EXPECT_EQ(GetCapturedStderr(), "failed to open '" + (dir.path() / "absent.log").string() + "'\n");
}

TEST(ProcessLog, AFolderAsTheLogIsAReadError) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  testing_support::TempDir dir;
  settings() = Settings{};
  settings().formula_text.emplace("F");
  settings().template_dir = KORVANE_SOURCE_DIR "/testdata/templates/plain";
  settings().output_dir = (dir.path() / "site").string();
  CaptureStderr();
  EXPECT_FALSE(process_log(dir.path().c_str()));
  std::string console = GetCapturedStderr();
  EXPECT_NE(console.find("\n  parsed 0 games\nfailed to read '" + dir.path().string() +
                         "': Is a directory\n  using "),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\ndone\n"), std::string::npos) << "the run goes on";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "site" / "index.html"))
      << "the site of the games read is written";
}

}  // namespace
