// Runs the built korvane with its history store the way a server's cron job meets it: logs
// rotated away, logs read twice or overlapping, a window of games that slides, dates from
// the clock, a run that is killed, and a store that is damaged, newer or cannot
// be written.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "charts/chart_cache.h"
#include "output/output_folder.h"
#include "pages/page_cache.h"
#include "pages/site_record.h"
#include "store/history_store.h"
#include "testing/command.h"
#include "testing/file_limit.h"
#include "testing/folder_files.h"
#include "testing/sample_logs.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::generated_log;
using testing_support::run_command;
using testing_support::stamps_of;

const std::string kTemplates = KORVANE_SOURCE_DIR "/testdata/templates/minimal";

// Runs korvane in folder with the minimal templates and the output folder "site" (TZ=UTC,
// so that a date is the clock's time); the output is its console.
CommandResult korvane(const fs::path& folder, const std::string& args,
                      const std::string& before = "") {
  return run_command("cd '" + folder.string() + "' && TZ=UTC " + before + KORVANE_BINARY + " -t " +
                     kTemplates + " -o site " + args + " 2>&1 >/dev/null");
}

// The written site without the chart cache and the store, which hold times.
std::map<std::string, std::string> site_of(const fs::path& folder) {
  auto files = testing_support::files_of(folder / "site");
  files.erase(kChartCacheName);
  files.erase(kPageCacheName);
  files.erase(kSiteRecordName);
  files.erase(kStoreName);
  return files;
}

// The rows sql gives on the store of the site in folder, one a line, columns by " ".
std::string query(const fs::path& folder, const std::string& sql) {
  return run_command("sqlite3 -separator ' ' '" + (folder / "site" / kStoreName).string() + "' \"" +
                     sql + "\"")
      .output;
}

// The games of a log, each from its InitGame line on (what comes before the first is
// dropped).
std::vector<std::string> games_of(const std::string& log) {
  std::vector<std::string> games;
  size_t at = log.find("InitGame:");
  while (at != std::string::npos) {
    const size_t start = log.rfind('\n', at) + 1;
    at = log.find("InitGame:", at + 1);
    const size_t end = at == std::string::npos ? log.size() : log.rfind('\n', at) + 1;
    games.push_back(log.substr(start, end - start));
  }
  return games;
}

std::string joined(const std::vector<std::string>& games, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < games.size(); ++i)
    text += games[i];
  return text;
}

// A game of its own on map, ended with Exit and ShutdownGame lines, its player frag times.
std::string game(const std::string& map, int frags = 1) {
  std::string text = "  0:00 InitGame: \\sv_hostname\\Host\\g_gametype\\0\\mapname\\" + map +
                     "\n  0:01 ClientConnect: 0\n  0:01 ClientUserinfoChanged: 0 n\\Ann\\t\\0\n"
                     "  0:01 ClientConnect: 1\n  0:01 ClientUserinfoChanged: 1 n\\Bob\\t\\0\n";
  for (int i = 0; i < frags; ++i)
    text += "  0:0" + std::to_string(2 + i % 7) + " Kill: 0 1 10: Ann killed Bob by MOD_RAILGUN\n";
  return text + "  0:30 Exit: Fraglimit hit.\n  0:31 ShutdownGame:\n";
}

// The number after text in the console, or -1.
int number_after(const std::string& console, const std::string& text) {
  const size_t at = console.find(text);
  return at == std::string::npos ? -1 : std::stoi(console.substr(at + text.size()));
}

// On a new store, a log of at most -n games gives the site a run without the store gives:
// every page, chart and file (with -a too, and with games cut off and without Exit).
TEST(History, ANewStoreGivesTheSiteOfTheLogs) {
  const std::string log =
      generated_log("--seed 21 --games 14 --players 2-8 --drop 25 --cutoff 20 --bots 30");
  for (const char* all : {"", "-a "}) {
    testing_support::TempDir with, without;
    with.write("games.log", log);
    without.write("games.log", log);
    const CommandResult stored = korvane(with.path(), std::string(all) + "games.log");
    const CommandResult alone = korvane(without.path(), std::string(all) + "-l games.log");
    EXPECT_EQ(stored.status, 0) << stored.output;
    EXPECT_EQ(stored.output, alone.output) << all;
    EXPECT_TRUE(site_of(with.path()) == site_of(without.path())) << all << ": the sites differ";
    EXPECT_TRUE(fs::exists(with.path() / "site" / kStoreName));
    EXPECT_FALSE(fs::exists(without.path() / "site" / kStoreName)) << "-l keeps no store";
  }
}

// Rotation: the games of a log that the next rotation drops stay in the site, under their
// numbers, and so does every page of theirs.
TEST(History, AGameStaysAfterItsLogIsGone) {
  const std::vector<std::string> games = games_of(generated_log("--seed 22 --games 9 --drop 0"));
  ASSERT_EQ(games.size(), 9u);
  testing_support::TempDir dir;
  dir.write("games.log.1", joined(games, 0, 3));
  dir.write("games.log", joined(games, 3, 6));
  ASSERT_EQ(korvane(dir.path(), "games.log.1 games.log").status, 0);
  const auto first = site_of(dir.path());
  // logrotate: games.log.1 goes, games.log becomes games.log.1, a new games.log begins.
  fs::rename(dir.path() / "games.log", dir.path() / "games.log.1");
  dir.write("games.log", joined(games, 6, 9));
  const CommandResult run = korvane(dir.path(), "games.log.1 games.log");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("  parsed 3 games, 3 new\n"), std::string::npos)
      << "games.log.1 is read on from where the last run stopped\n"
      << run.output;
  const auto second = site_of(dir.path());
  for (int n = 0; n < 9; ++n) {
    char page[32];
    std::snprintf(page, sizeof page, "game_%03i.html", n);
    ASSERT_TRUE(second.count(page)) << page;
    if (n < 6) {
      EXPECT_EQ(second.at(page), first.at(page)) << page << " changed";
    }
  }
  // And the same with the logs gone altogether: the site of the history.
  fs::remove(dir.path() / "games.log.1");
  dir.write("games.log", "");
  EXPECT_EQ(korvane(dir.path(), "games.log").status, 0);
  EXPECT_TRUE(site_of(dir.path()) == second) << "the history gives the same site";
}

// The same log twice, or an overlapping rotated pair: each game counts once.
TEST(History, AGameReadTwiceCountsOnce) {
  const std::vector<std::string> games = games_of(generated_log("--seed 23 --games 9 --drop 0"));
  testing_support::TempDir once;
  once.write("games.log", joined(games, 0, 9));
  ASSERT_EQ(korvane(once.path(), "games.log").status, 0);
  struct Case {
    const char* name;
    std::vector<std::string> logs;
    int twice;
  };
  const Case cases[] = {
      {"the same log twice", {joined(games, 0, 9), joined(games, 0, 9)}, 9},
      {"an overlapping pair", {joined(games, 0, 6), joined(games, 3, 9)}, 3},
      {"a copy caught by a glob", {joined(games, 0, 9), joined(games, 0, 9), ""}, 9},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    std::string names;
    for (size_t i = 0; i < c.logs.size(); ++i) {
      const std::string name = "games.log." + std::to_string(c.logs.size() - i);
      dir.write(name, c.logs[i]);
      names += " " + name;
    }
    const CommandResult run = korvane(dir.path(), names);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(number_after(run.output, "  parsed "), 9) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find("  " + std::to_string(c.twice) +
                              " games read more than once counted once\n"),
              std::string::npos)
        << c.name << "\n"
        << run.output;
    EXPECT_TRUE(site_of(dir.path()) == site_of(once.path())) << c.name << ": the sites differ";
    EXPECT_EQ(query(dir.path(), "SELECT COUNT(*) FROM games"), "9\n") << c.name;
  }
}

// A run reads only what the logs gained since the last one, over logs that a server,
// logrotate or an admin changed in between: after the last run the store holds every game
// once, none lost, in the order of a fresh run over the same games, and the site is that
// run's.
TEST(History, IncrementalRunsGiveTheHistoryOfAFreshRun) {
  const std::vector<std::string> g = games_of(generated_log("--seed 26 --games 8 --drop 0"));
  ASSERT_EQ(g.size(), 8u);
  // Game 3 while it runs, and the rest of it.
  const size_t cut = g[3].find('\n', g[3].size() / 2) + 1;
  const std::string g3_begun = g[3].substr(0, cut), g3_rest = g[3].substr(cut);
  // Game 1 with one of its lines twice: a log edited by hand.
  std::string g1_edited = g[1];
  const size_t item = g1_edited.find(" Item: ");
  ASSERT_NE(item, std::string::npos);
  const size_t line = g1_edited.rfind('\n', item) + 1;
  g1_edited.insert(line, g1_edited.substr(line, g1_edited.find('\n', item) + 1 - line));

  struct Dir {
    fs::path path;
    std::string name;
    // A run that must succeed; its console.
    std::string run(const std::string& args) const {
      const CommandResult result = korvane(path, args);
      EXPECT_EQ(result.status, 0) << name << ": " << args << "\n" << result.output;
      return result.output;
    }
    void append(const std::string& file, const std::string& text) const {
      std::ofstream(path / file, std::ios::app | std::ios::binary) << text;
    }
    // Written in place: the same file (inode), truncated first.
    void write(const std::string& file, const std::string& text) const {
      std::ofstream(path / file, std::ios::trunc | std::ios::binary) << text;
    }
    // What the console counts.
    void expect_parsed(const std::string& output, const std::string& counted) const {
      EXPECT_NE(output.find("\n  parsed " + counted + "\n"), std::string::npos)
          << name << ": not '" << counted << "'\n"
          << output;
    }
  };
  struct Case {
    const char* name;
    // The runs and what happens to the logs between them; the games of the history after
    // them, in the order they were first stored.
    std::function<std::vector<std::string>(const Dir&)> runs;
  };
  const Case cases[] = {
      {"rotation by rename",
       [&](const Dir& d) {
         d.write("games.log", g[0] + g[1] + g[2] + g3_begun);
         d.expect_parsed(d.run("games.log"), "3 games, 3 new");
         d.append("games.log", g3_rest + g[4]);
         d.expect_parsed(d.run("games.log"), "2 games, 2 new");
         // logrotate renames the log; the server writes on into it until it restarts,
         // and then into a new log.
         fs::rename(d.path / "games.log", d.path / "games.log.1");
         d.append("games.log.1", g[5]);
         d.write("games.log", g[6]);
         d.expect_parsed(d.run("games.log.1 games.log"), "2 games, 2 new");
         d.expect_parsed(d.run("games.log.1 games.log"), "0 games, 0 new");
         return std::vector<std::string>{g[0], g[1], g[2], g[3], g[4], g[5], g[6]};
       }},
      {"copytruncate",
       [&](const Dir& d) {
         d.write("games.log", g[0] + g[1] + g[2] + g3_begun);
         d.expect_parsed(d.run("games.log"), "3 games, 3 new");
         // The log copied and cut while game 3 runs: its rest goes into the cut log.
         fs::copy_file(d.path / "games.log", d.path / "games.log.1");
         d.write("games.log", g3_rest + g[4]);
         d.expect_parsed(d.run("games.log.1 games.log"), "5 games, 2 new");
         d.append("games.log", g[5]);
         d.expect_parsed(d.run("games.log.1 games.log"), "3 games, 1 new");
         return std::vector<std::string>{g[0], g[1], g[2], g[3], g[4], g[5]};
       }},
      {"a replaced log",
       [&](const Dir& d) {
         d.write("games.log", g[0] + g[1] + g[2]);
         d.expect_parsed(d.run("games.log"), "3 games, 3 new");
         // Another file in its place, then other bytes in the same file.
         d.write("games.log.new", g[2] + g[3] + g[4]);
         fs::rename(d.path / "games.log.new", d.path / "games.log");
         d.expect_parsed(d.run("games.log"), "3 games, 2 new");
         d.write("games.log", g[5] + g[6] + g[7] + g[0]);
         d.expect_parsed(d.run("games.log"), "4 games, 3 new");
         return std::vector<std::string>{g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
       }},
      {"a log edited before the stored point",
       [&](const Dir& d) {
         d.write("games.log", g[0] + g[1] + g[2]);
         d.expect_parsed(d.run("games.log"), "3 games, 3 new");
         d.write("games.log", g[0] + g1_edited + g[2] + g[3]);
         d.expect_parsed(d.run("games.log"), "4 games, 2 new");
         return std::vector<std::string>{g[0], g[1], g[2], g1_edited, g[3]};
       }},
      {"a log given twice",
       [&](const Dir& d) {
         d.write("games.log", g[0] + g[1] + g[2] + g3_begun);
         d.expect_parsed(d.run("games.log games.log"), "3 games, 3 new");
         d.append("games.log", g3_rest + g[4]);
         d.expect_parsed(d.run("games.log games.log"), "2 games, 2 new");
         return std::vector<std::string>{g[0], g[1], g[2], g[3], g[4]};
       }},
  };
  const std::string rows = "SELECT number, number_all, hex(identity) FROM games ORDER BY id";
  for (const Case& c : cases) {
    testing_support::TempDir dir, fresh;
    const std::vector<std::string> history = c.runs(Dir{dir.path(), c.name});
    fresh.write("games.log", joined(history, 0, history.size()));
    ASSERT_EQ(korvane(fresh.path(), "games.log").status, 0) << c.name;
    EXPECT_EQ(query(dir.path(), rows), query(fresh.path(), rows)) << c.name;
    EXPECT_TRUE(site_of(dir.path()) == site_of(fresh.path())) << c.name << ": the sites differ";
  }
}

// A page's text with the clock's date and time of the run (dd.mm.yyyy, hh:mm:ss) set aside.
std::string without_clock(const std::string& page) {
  static const std::regex clock("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}|[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(page, clock, "(clock)");
}

// A run that reads on from where the last one stopped writes the site a fresh run over the
// same history writes, every byte but the clock's, with each template folder, with and
// without -a, on a generated log (games cut off, games without Exit) and on the real log.
// (The games it stores get no date from the clock here: the last run is made to lie two
// hours back.)
TEST(History, AnIncrementalRunWritesTheSiteOfAFreshRun) {
  struct Log {
    const char* name;
    std::string text;
  };
  std::vector<Log> logs = {
      {"generated", generated_log("--seed 27 --games 12 --players 2-8 --drop 25 --cutoff 20 "
                                  "--bots 30 --types dm,tdm,ctf")}};
  if (fs::exists(testing_support::kRealLog))
    logs.push_back({"real", testing_support::read_file(testing_support::kRealLog)});
  const std::string template_folders[] = {
      KORVANE_SOURCE_DIR "/Templates/framed", KORVANE_SOURCE_DIR "/testdata/templates/plain",
      KORVANE_SOURCE_DIR "/testdata/templates/crossed", kTemplates};
  for (const Log& log : logs) {
    const std::vector<std::string> games = games_of(log.text);
    ASSERT_GT(games.size(), 4u) << log.name;
    // The log as it was when half its games were there.
    const std::string begun = log.text.substr(0, log.text.find(games[games.size() / 2]));
    for (const std::string& templates : template_folders) {
      for (const char* all : {"", "-a "}) {
        const std::string what = std::string(log.name) + " " + templates + " " + all;
        const auto run = [&](const fs::path& folder) {
          const CommandResult result =
              run_command("cd '" + folder.string() + "' && " + KORVANE_BINARY + " -t '" +
                          templates + "' -o site " + all + "games.log 2>&1 >/dev/null");
          EXPECT_EQ(result.status, 0) << what << "\n" << result.output;
          return number_after(result.output, "  parsed ");
        };
        testing_support::TempDir incremental, fresh;
        incremental.write("games.log", begun);
        run(incremental.path());
        query(incremental.path(), "UPDATE logs SET read_at = read_at - 7200");
        incremental.write("games.log", log.text);  // grown in place
        const int read_on = run(incremental.path());
        fresh.write("games.log", log.text);
        EXPECT_LT(read_on, run(fresh.path())) << what << ": the log was read again";
        const auto got = site_of(incremental.path()), want = site_of(fresh.path());
        ASSERT_EQ(got.size(), want.size()) << what;
        for (const auto& [name, text] : want) {
          ASSERT_TRUE(got.count(name)) << what << name;
          if (got.at(name) != text) {
            EXPECT_EQ(without_clock(got.at(name)), without_clock(text)) << what << name;
          }
        }
      }
    }
  }
}

// A run from cron over logs that gained nothing writes the site and the console of a run
// that reads the games shown (the clock's text written anew) without reading a game again: the
// stored games' lines and snapshots can be broken then. Once a page needs the games (the logs
// gained a game, or a page's file is gone), they are read again: the broken lines stop that run.
TEST(History, ARunOverLogsThatGainedNothingReadsNoGame) {
  const std::string log = generated_log("--seed 31 --games 9 --players 2-8 --types dm,tdm,ctf");
  const std::vector<std::string> games = games_of(log);
  testing_support::TempDir dir;
  dir.write("games.log", joined(games, 0, games.size() - 1));
  const auto run = [&dir] {
    return run_command("cd '" + dir.path().string() + "' && " + KORVANE_BINARY + " -t '" +
                       KORVANE_SOURCE_DIR
                       "/Templates/framed' -o site -n 5 games.log 2>&1 >/dev/null");
  };
  const CommandResult first = run();
  ASSERT_EQ(first.status, 0) << first.output;
  // A run over the same logs that reads the games shown: without the record of what they
  // counted, it cannot tell they are those of the run before.
  query(dir.path(), "DELETE FROM meta WHERE key = 'shown memory'");
  const CommandResult second = run();
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("\n  kept the latest 5 of 8 games\n"), std::string::npos)
      << second.output;
  const auto site = site_of(dir.path());
  // Games 4 and 6, shown: lines that are not their identity's, and no snapshot. The store's
  // check of the day is done.
  query(dir.path(),
        "UPDATE games SET lines = zeroblob(100) WHERE number IN (4, 6); "
        "DELETE FROM snapshots WHERE game IN (SELECT id FROM games WHERE number IN (4, 6))");
  const CommandResult idle = run();
  EXPECT_EQ(idle.status, 0) << idle.output;
  EXPECT_EQ(idle.output, second.output);
  const auto idle_site = site_of(dir.path());
  ASSERT_EQ(idle_site.size(), site.size());
  for (const auto& [name, text] : site) {
    EXPECT_EQ(without_clock(idle_site.at(name)), without_clock(text)) << name;
  }

  fs::remove(dir.path() / "site" / "game_004.html");
  const CommandResult page_gone = run();
  EXPECT_EQ(page_gone.status, 1) << page_gone.output;
  EXPECT_NE(page_gone.output.find("are not the game its identity names"), std::string::npos)
      << page_gone.output;
  dir.write("games.log", joined(games, 0, games.size()));  // grown by its last game
  const CommandResult gained = run();
  EXPECT_EQ(gained.status, 1) << gained.output;
  EXPECT_NE(gained.output.find("are not the game its identity names"), std::string::npos)
      << gained.output;
}

// A run from cron over logs that gained nothing, over the site as the run before left it,
// writes nothing but the pages with the clock's text, the store and the site's record, and
// prints what a run that walks the pages prints. A file removed from the site's folders (or
// made or renamed there), the site's record cut short or a template changed make it walk
// the pages: the site comes back as a walk writes it.
TEST(History, ARunWithNothingNewWritesOnlyTheClock) {
  testing_support::TempDir dir;
  dir.write("games.log", generated_log("--seed 33 --games 6 --players 2-6 --types dm,ctf"));
  fs::copy(KORVANE_SOURCE_DIR "/Templates/framed", dir.path() / "templates",
           fs::copy_options::recursive);
  const fs::path site_folder = dir.path() / "site";
  const auto run = [&dir] {
    return run_command("cd '" + dir.path().string() + "' && " + KORVANE_BINARY +
                       " -t templates -o site games.log 2>&1 >/dev/null");
  };
  ASSERT_EQ(run().status, 0);
  fs::remove(site_folder / kSiteRecordName);
  const CommandResult walked = run();
  ASSERT_EQ(walked.status, 0) << walked.output;
  const auto site = site_of(dir.path());
  const auto same_site = [&](const std::string& what) {
    const auto now = site_of(dir.path());
    EXPECT_EQ(now.size(), site.size()) << what;
    for (const auto& [name, text] : site) {
      ASSERT_TRUE(now.count(name)) << what << ": " << name << " is missing";
      if (now.at(name) != text) {
        EXPECT_EQ(without_clock(now.at(name)), without_clock(text)) << what << ": " << name;
      }
    }
  };

  const auto stamps = stamps_of(site_folder);
  const CommandResult idle = run();
  EXPECT_EQ(idle.status, 0) << idle.output;
  EXPECT_EQ(idle.output, walked.output);
  same_site("nothing new");
  std::set<std::string> changed;
  for (const auto& [name, stamp] : stamps_of(site_folder)) {
    if (!stamps.count(name) || stamps.at(name) != stamp) changed.insert(name);
  }
  changed.erase("index.html");  // the clock's page, unless the clock's text is the same
  EXPECT_EQ(changed, (std::set<std::string>{kSiteRecordName, kStoreName}));

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a page removed", [&] { fs::remove(site_folder / "game_002.html"); }},
      {"a file of a subfolder removed", [&] { fs::remove(site_folder / "pix" / "3.svg"); }},
      {"the record cut short", [&] { fs::resize_file(site_folder / kSiteRecordName, 60); }},
      {"a page renamed",
       [&] { fs::rename(site_folder / "game_001.html", site_folder / "game_001.old"); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    const CommandResult after = run();
    EXPECT_EQ(after.status, 0) << what << "\n" << after.output;
    EXPECT_EQ(after.output, walked.output) << what;
    fs::remove(site_folder / "game_001.old");
    same_site(what);
  }
  // With the folder as the run before left it, a template changed.
  EXPECT_EQ(run().status, 0);
  std::ofstream(dir.path() / "templates" / "sg_game.html", std::ios::app) << "<!-- changed -->\n";
  EXPECT_EQ(run().status, 0);
  EXPECT_NE(site_of(dir.path()).at("game_003.html").find("<!-- changed -->"), std::string::npos);
}

// The window of -n slides over the history; a game keeps its number and its page.
TEST(History, NumbersDoNotMoveAsTheWindowSlides) {
  testing_support::TempDir dir;
  std::string log;
  for (int i = 0; i < 5; ++i)
    log += game("map" + std::to_string(i), i + 1);
  dir.write("games.log", log);
  const CommandResult first = korvane(dir.path(), "-n 3 games.log");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(
      first.output.find("00 01 02 03 04 \n  parsed 5 games, 5 new\n  kept the latest 3 of 5 games"),
      std::string::npos)
      << first.output;
  const auto before = site_of(dir.path());
  EXPECT_FALSE(before.count("game_001.html"));
  ASSERT_TRUE(before.count("game_004.html"));

  // Two more games; the log rotated away meanwhile.
  dir.write("games.log", game("map5", 6) + game("map6", 7));
  const CommandResult second = korvane(dir.path(), "-n 3 games.log");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("05 06 \n  parsed 2 games, 2 new\n  kept the latest 3 of 7 games"),
            std::string::npos)
      << second.output;
  const auto after = site_of(dir.path());
  EXPECT_FALSE(after.count("game_003.html")) << "left the window";
  EXPECT_EQ(after.at("game_004.html"), before.at("game_004.html"))
      << "the same game, the same page";
  EXPECT_EQ(after.at("04_00.html"), before.at("04_00.html"));
  EXPECT_NE(after.at("game_006.html").find("map6"), std::string::npos);
  EXPECT_NE(after.at("index.html").find("<a href=\"game_004.html\">Game 4</a> on map4"),
            std::string::npos);
}

// As the window of -n slides, the players over all games are numbered anew among the games
// shown: pages not rendered again queue them under this run's numbers (and the next run
// over the same games under the same), and the site is the one a fresh run over the same
// history writes, stage after stage (with templates whose game pages show all games too,
// and the default ones). (The games stored get no date
// from the clock here: each run is made to lie two hours back.)
TEST(History, ASlidingWindowWritesTheSiteOfAFreshRun) {
  const std::string log =
      generated_log("--seed 41 --games 12 --players 3-9 --bots 30 --types dm,tdm,ctf");
  const std::vector<std::string> games = games_of(log);
  for (const char* templates : {"/testdata/templates/crossed", "/Templates/framed"}) {
    testing_support::TempDir incremental;
    const auto run = [&](const fs::path& folder) {
      const CommandResult result =
          run_command("cd '" + folder.string() + "' && " + KORVANE_BINARY + " -t '" +
                      KORVANE_SOURCE_DIR + templates + "' -o site -n 4 games.log 2>&1 >/dev/null");
      EXPECT_EQ(result.status, 0) << templates << "\n" << result.output;
    };
    for (size_t end = 3; end <= games.size(); end += 3) {
      const std::string what = std::string(templates) + " " + std::to_string(end);
      incremental.write("games.log", joined(games, 0, end));  // grown in place
      run(incremental.path());
      // Once more over the same games, walking the pages (the site's record gone): the pages
      // queued are those the records kept by the run before say.
      fs::remove(incremental.path() / "site" / kSiteRecordName);
      run(incremental.path());
      // The games it stores get no date from the clock: the run is made to lie hours back.
      query(incremental.path(), "UPDATE logs SET read_at = read_at - 7200");
      testing_support::TempDir fresh;
      fresh.write("games.log", joined(games, 0, end));
      run(fresh.path());
      const auto got = site_of(incremental.path()), want = site_of(fresh.path());
      ASSERT_EQ(got.size(), want.size()) << what;
      for (const auto& [name, text] : want) {
        ASSERT_TRUE(got.count(name)) << what << " " << name;
        if (got.at(name) != text) {
          EXPECT_EQ(without_clock(got.at(name)), without_clock(text)) << what << " " << name;
        }
      }
    }
  }
}

// A game first stored by a run 15 minutes after the last run that read its log ended at
// that run's time as far as can be known: its date (its start) is that time less its
// duration; a first import, a run more than an hour after, and a game of a log read for the
// first time have none. The runs before are moved back in time in the store (the time each
// read its logs), so the runs go by the machine's clock (TZ=UTC: the local time is UTC).
TEST(History, DatesFromTheClockNeverInvented) {
  testing_support::TempDir dir;
  const auto last_run_ago = [&](int seconds) {
    query(dir.path(), "UPDATE logs SET read_at = read_at - " + std::to_string(seconds));
  };
  // Runs korvane with args, then the query sql, where DURING stands for "the game ended
  // within the run" (its date plus its duration).
  const auto run = [&](const std::string& args, const std::string& sql_of_rows) {
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const CommandResult result = korvane(dir.path(), args);
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_EQ(result.status, 0) << result.output;
    const std::string during =
        "date + duration BETWEEN " + std::to_string(before) + " AND " + std::to_string(after);
    std::string sql = sql_of_rows;
    if (const size_t at = sql.find("DURING"); at != std::string::npos) sql.replace(at, 6, during);
    return std::make_pair(result, query(dir.path(), sql));
  };
  // The games without a date, and those that ended within the run as far as their date
  // and duration tell.
  const std::string undated = "SELECT number_all FROM games WHERE date IS NULL ORDER BY id";
  const std::string ended_during =
      "SELECT number_all FROM games JOIN summaries ON game = id WHERE DURING";

  dir.write("games.log", game("a") + game("b"));
  EXPECT_EQ(run("games.log", undated).second, "0\n1\n") << "the first import has no dates";
  // Game c ends; game d runs on and is cut by the restart that begins game e, which is
  // still running.
  std::ofstream(dir.path() / "games.log", std::ios::app)
      << game("c") << "  0:00 InitGame: \\mapname\\d\n  0:05 ClientConnect: 0\n"
      << "  0:00 InitGame: \\mapname\\e\n  0:05 ClientConnect: 0\n  0:06 Exit: Timelimit hit.\n";
  last_run_ago(900);
  const auto second = run("-a games.log", ended_during + " ORDER BY id");
  EXPECT_EQ(second.second, "2\n3\n") << "the running game is not stored";
  EXPECT_EQ(query(dir.path(), undated), "0\n1\n");
  EXPECT_NE(second.first.output.find("02  03 04 \n  parsed 3 games, 2 new\n"), std::string::npos)
      << "the running game is shown with the number it will get, and is not new yet\n"
      << second.first.output;

  // The running game ends; the next run is two hours after the last: no date.
  std::ofstream(dir.path() / "games.log", std::ios::app) << "  0:07 ShutdownGame:\n";
  last_run_ago(7200);
  EXPECT_EQ(run("-a games.log", undated).second, "0\n1\n4\n");

  // A new log (another file) read for the first time gives no date either.
  fs::rename(dir.path() / "games.log", dir.path() / "games.log.1");
  dir.write("games.log", game("f"));
  last_run_ago(600);
  EXPECT_EQ(run("-a games.log.1 games.log", undated).second, "0\n1\n4\n5\n");
  // It grows by a game ten minutes later: that one is dated.
  std::ofstream(dir.path() / "games.log", std::ios::app) << game("g");
  last_run_ago(600);
  EXPECT_EQ(run("-a games.log.1 games.log", ended_during + " AND number_all = 6").second, "6\n");
}

// A disk that fills while the store is written (a file-size limit stands in for it) ends
// the run with the store's one line and status 1, and leaves the store and the pages as they
// were (the charts of the new games, which no page links to yet, may be there: the next run
// that gets through removes what it does not keep); the next run stores the games.
TEST(History, AFullDiskLeavesTheStoreAndTheSiteAsTheyWere) {
  const std::vector<std::string> games =
      games_of(generated_log("--seed 23 --games 12 --players 8-12 --drop 0"));
  ASSERT_EQ(games.size(), 12u);
  testing_support::TempDir dir;
  dir.write("games.log", joined(games, 0, 2));
  ASSERT_EQ(korvane(dir.path(), "games.log").status, 0);
  const auto site = site_of(dir.path());
  const std::string rows = "SELECT id, hex(identity) FROM games";
  const std::string stored = query(dir.path(), rows);
  const uintmax_t store_size = fs::file_size(dir.path() / "site" / kStoreName);

  dir.write("games.log", joined(games, 0, 12));
  const int status = testing_support::run_with_file_limit(
      "cd '" + dir.path().string() + "' && " + KORVANE_BINARY + " -t " + kTemplates +
          " -o site games.log 2>console.txt >/dev/null",
      store_size + 4096);
  const std::string console = testing_support::read_file(dir.path() / "console.txt");
  EXPECT_EQ(status, 1) << console;
  // SQLite says "disk I/O error" for a write that fails.
  EXPECT_TRUE(std::regex_search(console, std::regex("history store 'site/\\.korvane-store' "
                                                    "cannot be written \\([^)]*\\): let korvane "
                                                    "write it and its folder, or run without it "
                                                    "\\(-l\\)\n")))
      << console;
  const auto after = site_of(dir.path());
  for (const auto& [name, bytes] : site) {
    if (!name.starts_with(kOwnFilePrefix)) {  // the record names the new charts
      EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
    }
  }
  for (const auto& [name, bytes] : after)
    EXPECT_TRUE(site.count(name) || !name.ends_with(".html")) << name << " is new";
  EXPECT_EQ(query(dir.path(), rows), stored) << "the store changed";

  const CommandResult next = korvane(dir.path(), "games.log");
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_EQ(query(dir.path(), "SELECT COUNT(*) FROM games"), "12\n");
}

// A run that is killed while it writes leaves the store as it was; the next run stores the
// games.
TEST(History, AKilledRunLeavesTheStoreAsItWas) {
  testing_support::TempDir dir;
  const std::string log = generated_log("--seed 24 --games 200 --players 8-12 --drop 0");
  const std::vector<std::string> games = games_of(log);
  // The log as it was three games in; it grows to 200 games.
  dir.write("games.log", log.substr(0, log.find(games[3])));
  ASSERT_EQ(korvane(dir.path(), "games.log").status, 0);
  const std::string stored = query(dir.path(), "SELECT id, hex(identity) FROM games");
  dir.write("games.log", log);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    freopen("/dev/null", "w", stderr);
    execl(KORVANE_BINARY, "korvane", "-t", kTemplates.c_str(), "-o", "site", "games.log",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Killed once it writes pages (the page of game 199 waits under its temporary name): the
  // store's transaction holds the new games by then.
  const auto writing = [&] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir.path() / "site", error)) {
      if (entry.path().filename().string().starts_with(".game_199.html.korvane-tmp-")) return true;
    }
    return false;
  };
  const auto start = std::chrono::steady_clock::now();
  while (!writing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  EXPECT_EQ(query(dir.path(), "SELECT id, hex(identity) FROM games"), stored);
  // The next run goes on from where the last run that got through stopped: no game lost,
  // none twice.
  const CommandResult next = korvane(dir.path(), "games.log");
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("\n  parsed 197 games, 197 new\n"), std::string::npos) << next.output;
  testing_support::TempDir fresh;
  fresh.write("games.log", log);
  ASSERT_EQ(korvane(fresh.path(), "games.log").status, 0);
  const std::string rows = "SELECT number, number_all, hex(identity) FROM games ORDER BY id";
  EXPECT_EQ(query(dir.path(), rows), query(fresh.path(), rows));
  EXPECT_EQ(query(dir.path(), "SELECT COUNT(*) FROM games"), std::to_string(games.size()) + "\n");
}

// A store that cannot be used: one line that names the file and what to do, status 1, the
// site and the store as they were; never a crash. -b then builds it anew from the logs.
TEST(History, ADamagedStoreIsRefusedAndBuiltAnew) {
  const std::string log = generated_log("--seed 25 --games 8 --drop 0");
  struct Case {
    const char* name;
    std::string sql;    // run on the store, when not empty
    std::string bytes;  // written into the store at offset, when not empty
    long offset;
    long size;  // the store cut to this size, when not negative
    const char* message;
  };
  const Case cases[] = {
      {"truncated", "", "", 0, 6000, "' is damaged ("},
      {"random bytes in its pages", "", std::string(4096, '\x3c'), 8192, -1, "' is damaged ("},
      {"a table dropped", "DROP TABLE summaries;", "", 0, -1,
       "' is damaged (its table summaries is missing): restore it from a backup, or build it "
       "anew from the logs with -b\n"},
      {"a row changed by hand", "UPDATE games SET lines = zeroblob(100) WHERE number = 5;", "", 0,
       -1,
       "' is damaged (the lines of the game stored as 6 are not the game its identity names): "
       "restore it from a backup, or build it anew from the logs with -b\n"},
      {"numbers changed by hand", "UPDATE games SET number = 12 WHERE number = 3;", "", 0, -1,
       "' is damaged (its game numbers have gaps): restore it from a backup, or build it anew "
       "from the logs with -b\n"},
      {"a newer korvane's", "PRAGMA user_version = 9;", "", 0, -1,
       "' was written by a newer korvane (format 9, this one reads format 1): run that korvane, "
       "or build the store anew from the logs with -b\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    // The games of the store are read again from it: the log holds only the last one.
    const std::vector<std::string> games = games_of(log);
    dir.write("games.log", log);
    ASSERT_EQ(korvane(dir.path(), "games.log").status, 0) << c.name;
    dir.write("games.log", games.back());
    const std::string store = (dir.path() / "site" / kStoreName).string();
    // Every page is checked once a day: as if the last check were a day ago.
    ASSERT_EQ(
        run_command("sqlite3 '" + store + "' \"UPDATE meta SET value = '0' WHERE key = 'checked'\"")
            .status,
        0);
    if (!c.sql.empty()) {
      ASSERT_EQ(run_command("sqlite3 '" + store + "' '" + c.sql + "'").status, 0) << c.name;
    }
    if (!c.bytes.empty()) {
      std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.offset);
      file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    if (c.size >= 0) fs::resize_file(store, static_cast<uintmax_t>(c.size));
    const auto before = stamps_of(dir.path() / "site");
    const CommandResult run = korvane(dir.path(), "games.log");
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
    const std::string line = "history store '" + std::string("site/") + kStoreName + c.message;
    const size_t at = run.output.find("history store '");
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.output;
    const std::string said = run.output.substr(at);
    EXPECT_EQ(said.substr(0, line.size()), line) << c.name;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line, the last";
    EXPECT_EQ(run.output.find("writing HTML"), std::string::npos) << c.name;
    EXPECT_TRUE(stamps_of(dir.path() / "site") == before) << c.name << ": the folder changed";

    // Built anew from the logs at hand: the old store stays beside it.
    dir.write("games.log", log);
    const CommandResult rebuilt = korvane(dir.path(), "-b games.log");
    EXPECT_EQ(rebuilt.status, 0) << c.name << "\n" << rebuilt.output;
    EXPECT_TRUE(fs::exists(store + ".old")) << c.name;
    EXPECT_EQ(query(dir.path(), "SELECT COUNT(*) FROM games"), "8\n") << c.name;
    EXPECT_EQ(korvane(dir.path(), "games.log").status, 0) << c.name;
  }
}

// A store this run may not write: one line, status 1, nothing written.
TEST(History, AStoreThatCannotBeWrittenIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  testing_support::TempDir dir;
  dir.write("games.log", game("a") + game("b"));
  ASSERT_EQ(korvane(dir.path(), "games.log").status, 0);
  ASSERT_EQ(run_command("chmod -R a+rwX '" + dir.path().string() + "' && chmod 0444 '" +
                        (dir.path() / "site" / kStoreName).string() + "'")
                .status,
            0);
  std::ofstream(dir.path() / "games.log", std::ios::app) << game("c");
  const auto before = stamps_of(dir.path() / "site");
  const CommandResult run =
      korvane(dir.path(), "games.log", "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.output.ends_with(
      "history store 'site/.korvane-store' cannot be written (Permission denied): let korvane "
      "write it and its folder, or run without it (-l)\n"))
      << run.output;
  EXPECT_TRUE(stamps_of(dir.path() / "site") == before) << "the folder changed";
}

// The careers over every stored game beside the totals of the games shown.
TEST(History, CareersOverEveryStoredGame) {
  testing_support::TempDir dir;
  const fs::path templates = dir.path() / "templates";
  fs::create_directories(templates);
  dir.write("templates/index.html", "<KRV_AP_ALLSTATS>");
  dir.write("templates/ap_player.html",
            "<KRV_AP_PLAINNAME>: <KRV_AP_CAREERGAMES> games, <KRV_AP_CAREERFRAGS> frags, "
            "<KRV_AP_CAREERKILLS> kills, <KRV_AP_CAREERDEATHS> deaths, <KRV_AP_CAREERTIME>, "
            "<KRV_AP_CAREERWINS> wins\n<table><KRV_AP_CAREERSTATS HEADC=#111111></table>");
  for (const char* name : {"sg_game.html", "sp_player.html"})
    dir.write(std::string("templates/") + name, "");
  const auto run = [&](const std::string& log, const std::string& args) {
    dir.write("games.log", log);
    return run_command("cd '" + dir.path().string() +
                       "' && " KORVANE_BINARY " -t templates -o site " + args + " games.log 2>&1");
  };
  ASSERT_EQ(run(game("a", 3) + game("b", 2), "").status, 0);
  const CommandResult second = run(game("c", 4), "-n 1");
  ASSERT_EQ(second.status, 0) << second.output;
  const std::string ann = testing_support::read_file(dir.path() / "site" / "all_Ann.html");
  EXPECT_NE(ann.find("Ann: 3 games, 9 frags, 9 kills, 0 deaths, 1:27, 3 wins\n"), std::string::npos)
      << ann;
  EXPECT_NE(ann.find("<tr bgcolor=\"#111111\"><th></th><th>Games</th><th>Frags</th><th>Kills</th>"
                     "<th>Deaths</th><th>Time</th><th>Wins</th></tr>\n"
                     "<tr><td align=left>These games</td><td align=center>1</td>"
                     "<td align=center>4</td><td align=center>4</td><td align=center>0</td>"
                     "<td align=center>0:29</td><td align=center>1</td></tr>\n"
                     "<tr><td align=left>Career</td><td align=center>3</td>"
                     "<td align=center>9</td><td align=center>9</td><td align=center>0</td>"
                     "<td align=center>1:27</td><td align=center>3</td></tr>\n"),
            std::string::npos)
      << ann;
  EXPECT_EQ(query(dir.path(),
                  "SELECT name, games, frags, deaths, seconds, wins FROM players "
                  "ORDER BY name"),
            "Ann 3 9 0 87 3\nBob 3 0 9 87 0\n");
  // Without the store the career is that of the logs read.
  const CommandResult alone = run(game("c", 4), "-l");
  ASSERT_EQ(alone.status, 0) << alone.output;
  EXPECT_NE(testing_support::read_file(dir.path() / "site" / "all_Ann.html")
                .find("Ann: 1 games, 4 frags, 4 kills, 0 deaths, 0:29, 1 wins\n"),
            std::string::npos);
}

// Inside the output folder nothing is written through a link, the store included; the
// output folder itself may be one.
TEST(History, LinksAndTheStore) {
  testing_support::TempDir dir;
  dir.write("games.log", game("a"));
  fs::create_directories(dir.path() / "real");
  fs::create_symlink(dir.path() / "real", dir.path() / "site");
  EXPECT_EQ(korvane(dir.path(), "games.log").status, 0);
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "real" / kStoreName));

  testing_support::TempDir other;
  other.write("games.log", game("a"));
  fs::create_directories(other.path() / "site");
  const std::string victim = other.write("victim", "not a store");
  fs::create_symlink(victim, other.path() / "site" / kStoreName);
  const CommandResult run = korvane(other.path(), "games.log");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.output.ends_with(
      "history store 'site/.korvane-store' is a symbolic link: korvane writes nothing in the "
      "output folder through a link; put the store there itself, or give its place with -s\n"))
      << run.output;
  EXPECT_EQ(testing_support::read_file(victim), "not a store");
  // A store placed elsewhere with -s.
  const CommandResult placed = korvane(other.path(), "-s elsewhere.db games.log");
  EXPECT_EQ(placed.status, 0) << placed.output;
  EXPECT_TRUE(fs::is_regular_file(other.path() / "elsewhere.db"));
}

}  // namespace
