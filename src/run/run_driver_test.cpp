/*
 * Runs process_log end to end over small logs written into temporary folders, with the settings
 * reset for each run and standard error captured. Logs are built from tiny games that differ only
 * in whether they carry an Exit line. Each test checks a slice of the console, the outcome, and
 * whether the site folder was made. Each case gets a fresh TempDir, so no run sees a site left by
 * another.
 */
#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/settings.h"
#include "testing/settings_guard.h"
#include "testing/start_folder.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A game with an Exit line (C) or without (I), on map "m<n>".
std::string game_text(char kind, int n) {
  std::string map = "m" + std::to_string(n);
  // The map name comes from n, so in a log built game by game each game has a map of its own (m0,
  // m1, …).
  std::string text = " 0:00 InitGame: \\mapname\\" + map + "\n";
  if (kind == 'C') text += " 0:10 Exit: Timelimit hit.\n";
  return text + " 0:11 ShutdownGame:\n";
}

// The console's note of a run started where there is no maps.txt, as the tests are.
const std::string kNoMapNames =
    "  maps.txt not read: No such file or directory; long map names off\n";

struct RunResult {
  bool result;
  std::string console;
};

// Runs the driver over the logs with the plain templates, writing into dir/site.
RunResult run_logs(const testing_support::TempDir& dir, const std::vector<std::string>& logs,
                   int max_games = 1024, bool all = false, const std::string& data_dir = "") {
  // The guard puts the caller's settings back on return. Resetting to Settings{} first keeps an
  // option set by an earlier case from reaching this one.
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  settings() = Settings{};
  settings().data_dir = data_dir;
  // A formula text that compiles is needed: without one, process_log fails before any game is
  // read.
  settings().formula_text.emplace("F");
  settings().template_dir = KORVANE_SOURCE_DIR "/testdata/templates/plain";
  settings().output_dir = (dir.path() / "site").string();
  settings().max_games = max_games;
  settings().keep_all_games = all;
  // Every progress and error line of the run goes to standard error, so capturing it before the
  // call holds the whole console.
  CaptureStderr();
  // Only RunOutcome::done counts as success; failed and output_busy both give false.
  RunResult run{process_log(logs) == RunOutcome::done, ""};
  run.console = GetCapturedStderr();
  return run;
}

// The console from the game numbers up to the memory line.
std::string reading_lines(const std::string& console) {
  // "00 " is the first game number printed, and the slice ends before the memory line. When either
  // is missing, the whole console comes back behind a marker, so a failed comparison shows what
  // was printed.
  size_t from = console.find("00 ");
  size_t to = console.find("  using ");
  if (from == std::string::npos || to == std::string::npos) return "(no reading lines) " + console;
  return console.substr(from, to - from);
}

TEST(ProcessLog, KeepsTheLatestGamesAndSaysWhatWasLeftOut) {
  struct Case {
    const char* games;  // C with an Exit line, I without
    int max_games;
    bool all;
    const char* console;
  };
  const Case cases[] = {
      {"CC", 2, false, "00 01 \n  parsed 2 games, 2 new\n"},
      {"CCCCC", 2, false,
       "00 01 02 03 04 \n  parsed 5 games, 5 new\n  kept the latest 2 of 5 games\n"},
      {"CCCCC", 1, false,
       "00 01 02 03 04 \n  parsed 5 games, 5 new\n  kept the latest 1 of 5 games\n"},
      {"CIC", 1024, false,
       "00 01 \n  parsed 2 games, 2 new\n  1 game without an Exit line left out (-a keeps them)\n"},
      {"CICICIC", 3, false,
       "00 01 02 03 \n  parsed 4 games, 4 new\n  kept the latest 3 of 4 games\n"
       "  3 games without an Exit line left out (-a keeps them)\n"},
      {"CIC", 2, true, "00  01 02 \n  parsed 3 games, 3 new\n  kept the latest 2 of 3 games\n"},
  };
  for (const Case& c : cases) {
    std::string log;
    // Game i goes on map m<i>, and all games are joined into one log in order.
    for (int i = 0; c.games[i] != '\0'; ++i)
      log += game_text(c.games[i], i);
    testing_support::TempDir dir;
    RunResult run = run_logs(dir, {dir.write("games.log", log)}, c.max_games, c.all);
    EXPECT_TRUE(run.result) << c.games;
    EXPECT_EQ(reading_lines(run.console), c.console) << c.games << " -n " << c.max_games;
  }
}

TEST(ProcessLog, KeepsThe1024LatestGamesByDefault) {
  std::string log;
  // The log has 1030 games against the default of 1024. The numbers run to 1029 because every kept
  // game is numbered, but only the latest 1024 are shown.
  for (int i = 0; i < 1030; ++i)
    log += game_text('C', i);
  testing_support::TempDir dir;
  RunResult run = run_logs(dir, {dir.write("games.log", log)});
  EXPECT_TRUE(run.result);
  EXPECT_NE(run.console.find(
                "1028 1029 \n  parsed 1030 games, 1030 new\n  kept the latest 1024 of 1030 games\n"
                "  using "),
            std::string::npos)
      << run.console;
}

TEST(ProcessLog, MapsTxtOfTheStartFolderElseTheInstalledOne) {
  testing_support::TempDir dir, installed;
  installed.write("maps.txt", "\"m0\" \"Installed Gate\"\n\"m1\" \"Installed Yard\"\n");
  const std::string log = dir.write("games.log", game_text('C', 0));
  // The run starts in dir, so a maps.txt written there is found before the one in the data folder.
  const testing_support::StartFolder here(dir.path());
  const std::string data_dir = installed.path().string();

  // None in the start folder: the installed one.
  RunResult run = run_logs(dir, {log}, 1024, false, data_dir);
  // The first console line names the file that was loaded: the installed one has two entries, the
  // start folder's has one.
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1), "loaded 2 map-names\n");
  // The start folder's own wins.
  dir.write("maps.txt", "\"m0\" \"Start Gate\"\n");
  run = run_logs(dir, {log}, 1024, false, data_dir);
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1), "loaded 1 map-names\n");
  // Neither: the note of a run without long names, as ever.
  std::filesystem::remove(dir.path() / "maps.txt");
  std::filesystem::remove(installed.path() / "maps.txt");
  run = run_logs(dir, {log}, 1024, false, data_dir);
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1), kNoMapNames);
}

TEST(ProcessLog, DroppedGamesLeaveNoGapAndAllGamesKeepsThem) {
  for (bool all : {false, true}) {
    // Each run a site of its own: a run over the site of the other reads nothing new.
    testing_support::TempDir dir;
    std::string path =
        dir.write("games.log", game_text('C', 0) + game_text('I', 1) + game_text('C', 2));
    RunResult run = run_logs(dir, {path}, 1024, all);
    std::string console = reading_lines(run.console);
    EXPECT_EQ(console.substr(0, console.find('\n')), all ? "00  01 02 " : "00 01 ");
  }
}

TEST(ProcessLog, LogsThatCannotBeOpened) {
  testing_support::TempDir dir;
  const std::string absent = (dir.path() / "absent.log").string();
  // With no log opened, the run fails before the map names are loaded. The console then holds only
  // the system's reason, and no site folder is made.
  RunResult none = run_logs(dir, {absent});
  EXPECT_FALSE(none.result);
  EXPECT_EQ(none.console, "failed to open '" + absent + "'\n  No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "site"));

  // The others are still read, and the site of their games is written.
  const std::string log = dir.write("games.log", game_text('C', 0));
  RunResult some = run_logs(dir, {absent, log, absent});
  // The result is false because a log failed to open, even though the games of the readable log
  // are written and the run prints done.
  EXPECT_FALSE(some.result);
  // Each failed opening is reported in path order, both before the map names note.
  EXPECT_EQ(some.console.substr(0, some.console.find("00 ")),
            "failed to open '" + absent + "'\n  No such file or directory\nfailed to open '" +
                absent + "'\n  No such file or directory\n" + kNoMapNames);
  EXPECT_NE(some.console.find("\ndone\n"), std::string::npos) << some.console;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "site" / "index.html"));
}

TEST(ProcessLog, AFolderAsALogIsAReadErrorAndTheOthersAreRead) {
  testing_support::TempDir dir;
  const std::string folder = dir.path().string();
  // A folder opens but cannot be read, so it is reported as a read failure after the parsed line,
  // not as an opening failure. The output folder is dir/site here.
  RunResult alone = run_logs(dir, {folder});
  EXPECT_FALSE(alone.result);
  EXPECT_EQ(alone.console, kNoMapNames + "\n  parsed 0 games, 0 new\nfailed to read '" + folder +
                               "': Is a directory\nno game in '" + folder +
                               "': nothing written to '" + folder + "/site'\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "site"));

  // One game whose lines run across the folder: the logs around it are read as one.
  const std::string game = game_text('C', 0);
  // Splitting at byte 20 breaks the game's first line across head and tail. That the game is still
  // parsed shows the logs form one stream with the folder contributing nothing.
  const std::string head = dir.write("head.log", game.substr(0, 20));
  const std::string tail = dir.write("tail.log", game.substr(20));
  RunResult around = run_logs(dir, {head, folder, tail});
  EXPECT_FALSE(around.result);
  EXPECT_EQ(reading_lines(around.console),
            "00 \n  parsed 1 games, 1 new\nfailed to read '" + folder + "': Is a directory\n");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "site" / "index.html"))
      << "the site of the games read is written";
}

TEST(ProcessLog, NoGameKeptWritesNothing) {
  struct Case {
    const char* name;
    std::string log;
    bool all;
    const char* console;  // %s: the log, then the output folder
  };
  const Case cases[] = {
      {"empty", "", false, "\n  parsed 0 games, 0 new\nno game in '%s': nothing written to '%s'\n"},
      {"no InitGame", " 0:00 ------\n 0:01 say: x\n", false,
       "\n  parsed 0 games, 0 new\nno game in '%s': nothing written to '%s'\n"},
      {"no Exit", game_text('I', 0) + game_text('I', 1), false,
       "\n  parsed 0 games, 0 new\n  2 games without an Exit line left out (-a keeps them)\n"
       "no game with an Exit line in '%s' (2 without one; -a keeps them): "
       "nothing written to '%s'\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string log = dir.write("games.log", c.log);
    const std::string site = (dir.path() / "site").string();
    RunResult run = run_logs(dir, {log}, 1024, c.all);
    std::string expected = kNoMapNames + c.console;
    // The first %s is the log and the second the output folder, so the replacements must go in
    // this order.
    expected.replace(expected.find("%s"), 2, log);
    expected.replace(expected.find("%s"), 2, site);
    EXPECT_FALSE(run.result) << c.name;
    EXPECT_EQ(run.console, expected) << c.name;
    // When no game is kept, the output folder is never created, whichever way the run found
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(site)) << c.name;
  }
}

}  // namespace
