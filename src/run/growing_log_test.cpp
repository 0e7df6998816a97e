// Runs the built korvane over logs the way a cron job meets them: a log that outgrows the
// games kept, a rotated pair of logs read as one, and runs that keep no game.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "charts/chart_cache.h"
#include "output/file_record.h"
#include "pages/page_cache.h"
#include "pages/site_record.h"
#include "store/history_store.h"
#include "testing/command.h"
#include "testing/folder_files.h"
#include "testing/installed_data.h"
#include "testing/sample_logs.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::generated_log;

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::run_command;

const std::string kMinimalTemplates = KORVANE_SOURCE_DIR "/testdata/templates/minimal";

// Runs korvane in folder with the minimal templates and the output folder "site"; the
// output is its console.
CommandResult korvane(const fs::path& folder, const std::string& args) {
  return run_command("cd '" + folder.string() + "' && " KORVANE_BINARY " -t " + kMinimalTemplates +
                     " -o site " + args + " 2>&1 >/dev/null");
}

// The written site without the chart cache and the history store, which hold the times
// they were written.
std::map<std::string, std::string> site_in(const fs::path& folder) {
  auto files = testing_support::files_of(folder / "site");
  files.erase(kChartCacheName);
  files.erase(kPageCacheName);
  files.erase(kSiteRecordName);
  files.erase(kStoreName);
  return files;
}

// The site with every game number lowered by offset, in file names and in the pages: the
// pages of a game ("game_512.html"), of its players ("512_03.html"), its charts
// ("512_fragtimeline.png") and its name in the lists ("Game 512"). Two sites of the same
// games under other numbers are then the same site.
std::map<std::string, std::string> renumbered(const std::map<std::string, std::string>& site,
                                              int offset) {
  static const std::regex number(
      R"((game_)(\d+)(\.html)|()(\d+)(_\d\d\.html|_ctftimeline\.png|_teamtimeline\.png|)"
      R"(_fragtimeline\.png)|(Game )(\d+)())");
  const auto lower = [offset](const std::string& text) {
    std::string out;
    size_t at = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m) {
      const int group = (*m)[1].matched ? 1 : (*m)[4].matched ? 4 : 7;
      out.append(text, at, static_cast<size_t>(m->position()) - at);
      const std::string digits = (*m)[group + 1];
      char lowered[16];
      std::snprintf(lowered, sizeof lowered,
                    group == 4   ? "%02i"
                    : group == 1 ? "%03i"
                                 : "%i",
                    std::stoi(digits) - offset);
      out += (*m)[group].str() + lowered + (*m)[group + 2].str();
      at = static_cast<size_t>(m->position() + m->length());
    }
    return out + text.substr(at);
  };
  std::map<std::string, std::string> result;
  for (const auto& [name, bytes] : site)
    result[lower(name)] = name.ends_with(".html") ? lower(bytes) : bytes;
  return result;
}

// The log cut into its games: the text before the first InitGame line, then one piece
// per game from its InitGame line on.
std::vector<std::string> game_pieces(const std::string& log) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t at = log.find("InitGame:"); at != std::string::npos;
       at = log.find("InitGame:", at + 1)) {
    const size_t line = log.rfind('\n', at) + 1;
    pieces.push_back(log.substr(start, line - start));
    start = line;
  }
  pieces.push_back(log.substr(start));
  return pieces;
}

// The end of the log that holds its last `count` games with an Exit line (every game with
// `all`).
std::string last_games(const std::string& log, int count, bool all) {
  const std::vector<std::string> pieces = game_pieces(log);
  std::string tail;
  for (size_t i = pieces.size(); i-- > 1 && count > 0;) {
    tail = pieces[i] + tail;
    if (all || pieces[i].find(" Exit:") != std::string::npos) --count;
  }
  return tail;
}

std::string game_page(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "game_%03i.html", n);
  return name;
}

// The site of the latest games of a long log is the site of a log of those games alone,
// game by game: the games keep the numbers the history gave them (the oldest shown is no
// longer game_000), so the sites are compared with their numbers lowered to start at 0.
TEST(GrowingLog, TheLatestGamesGiveTheSiteOfTheseGamesAlone) {
  struct Case {
    const char* name;
    const char* generator;  // arguments of korvane-loggen
    int keep;
    bool all;
  };
  const Case cases[] = {
      {"30 of 60 complete games", "--seed 5 --games 60 --drop 0", 30, false},
      {"games without Exit left out", "--seed 6 --games 24 --drop 30", 8, false},
      {"-a keeps games without Exit", "--seed 6 --games 24 --drop 30", 8, true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir whole, tail;
    const std::string log = generated_log(c.generator);
    whole.write("games.log", log);
    tail.write("games.log", last_games(log, c.keep, c.all));
    const std::string all = c.all ? "-a " : "";
    const CommandResult kept =
        korvane(whole.path(), all + "-n " + std::to_string(c.keep) + " games.log");
    const CommandResult alone = korvane(tail.path(), all + "games.log");
    EXPECT_EQ(kept.status, 0) << c.name << "\n" << kept.output;
    EXPECT_EQ(alone.status, 0) << c.name << "\n" << alone.output;
    EXPECT_NE(kept.output.find("  kept the latest " + std::to_string(c.keep) + " of "),
              std::string::npos)
        << c.name << "\n"
        << kept.output;
    EXPECT_EQ(alone.output.find("  kept the latest"), std::string::npos) << c.name;
    const auto kept_site = site_in(whole.path());
    const std::string parsed = "  parsed ";
    const size_t at = kept.output.find(parsed);
    ASSERT_NE(at, std::string::npos) << kept.output;
    const int games = std::stoi(kept.output.substr(at + parsed.size()));
    const int oldest = games - c.keep;
    EXPECT_TRUE(kept_site.count(game_page(oldest)) && kept_site.count(game_page(games - 1)) &&
                !kept_site.count(game_page(oldest - 1)) && !kept_site.count(game_page(games)))
        << c.name << ": the games keep their numbers";
    // The record of the files written lists them by name, in their order.
    auto lowered = renumbered(kept_site, oldest);
    auto tail_site = site_in(tail.path());
    EXPECT_EQ(lowered.erase(kRecordName) + tail_site.erase(kRecordName), 2u);
    EXPECT_TRUE(lowered == tail_site) << c.name << ": the sites differ";
  }
}

TEST(GrowingLog, SeveralLogsReadAsTheirConcatenation) {
  const std::string log = generated_log("--seed 7 --games 6 --drop 20");
  const size_t game = log.find("InitGame:", log.size() / 2);
  struct Case {
    const char* name;
    std::vector<size_t> cuts;  // where the log is cut into files
  };
  const Case cases[] = {
      {"inside a line", {log.size() / 2 + 3}},
      {"at the start of a game", {log.rfind('\n', game) + 1}},
      {"three files, one empty", {1000, 1000}},
      {"inside the last line's end", {log.size() - 1}},
  };
  testing_support::TempDir whole;
  whole.write("games.log", log);
  const CommandResult one = korvane(whole.path(), "games.log");
  ASSERT_EQ(one.status, 0) << one.output;
  const auto one_site = site_in(whole.path());
  for (const Case& c : cases) {
    testing_support::TempDir parts;
    std::string names;
    size_t from = 0;
    for (size_t i = 0; i <= c.cuts.size(); ++i) {
      const size_t to = i < c.cuts.size() ? c.cuts[i] : log.size();
      const std::string name = "games.log." + std::to_string(c.cuts.size() - i);
      parts.write(name, log.substr(from, to - from));
      names += " " + name;
      from = to;
    }
    const CommandResult several = korvane(parts.path(), names);
    EXPECT_EQ(several.status, 0) << c.name << "\n" << several.output;
    EXPECT_EQ(several.output, one.output) << c.name;
    EXPECT_TRUE(site_in(parts.path()) == one_site) << c.name << ": the sites differ";
  }
}

// Every entry under folder (the folder itself included) with its kind, bytes and
// modification time in nanoseconds.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  auto add = [&](const fs::path& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%o %lld.%09ld ", static_cast<unsigned>(info.st_mode),
                  static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
    std::string state = stamp;
    if (S_ISREG(info.st_mode)) state += testing_support::read_file(path);
    entries[path.lexically_relative(folder).string()] = state;
  };
  add(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    add(entry.path());
  return entries;
}

// Without the history store (-l) a run that keeps no game writes nothing.
TEST(GrowingLog, ARunThatKeepsNoGameLeavesTheSiteAsItWas) {
  const std::string installed = testing_support::installed_maps_reason();
  if (!installed.empty()) GTEST_SKIP() << installed;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> logs;  // name, content
    const char* args;
    const char* console;
  };
  const std::string no_exit = " 0:00 InitGame: \\mapname\\q3dm1\n 0:11 ShutdownGame:\n";
  const Case cases[] = {
      {"log emptied by rotation",
       {{"games.log", ""}},
       "games.log",
       "  maps.txt not read: No such file or directory; long map names off\n"
       "\n  parsed 0 games, 0 new\nno game in 'games.log': nothing written to 'site'\n"},
      {"rotated pair, both empty",
       {{"games.log.1", ""}, {"games.log", " 0:00 ------\n"}},
       "games.log.1 games.log",
       "  maps.txt not read: No such file or directory; long map names off\n"
       "\n  parsed 0 games, 0 new\nno game in 'games.log.1', 'games.log': nothing written to "
       "'site'\n"},
      {"no game with an Exit line",
       {{"games.log", no_exit + no_exit}},
       "games.log",
       "  maps.txt not read: No such file or directory; long map names off\n"
       "\n  parsed 0 games, 0 new\n  2 games without an Exit line left out (-a keeps them)\n"
       "no game with an Exit line in 'games.log' (2 without one; -a keeps them): nothing "
       "written to 'site'\n"},
      {"a log absent, the other empty",
       {{"games.log", ""}},
       "games.log.1 games.log",
       "failed to open 'games.log.1'\n  No such file or directory\n"
       "  maps.txt not read: No such file or directory; long map names off\n"
       "\n  parsed 0 games, 0 new\nno game in 'games.log': nothing "
       "written to 'site'\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("games.log", generated_log("--seed 8 --games 3 --drop 0"));
    ASSERT_EQ(korvane(dir.path(), "-l games.log").status, 0) << c.name;
    // The admin's own file beside the site, and every time set back, so that a file
    // written again would show even within the same second.
    dir.write("site/robots.txt", "User-agent: *\n");
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "site"))
      fs::last_write_time(entry.path(), fs::file_time_type(std::chrono::hours(24 * 365 * 30)));
    fs::last_write_time(dir.path() / "site", fs::file_time_type(std::chrono::hours(24 * 365 * 30)));
    const auto before = snapshot(dir.path() / "site");

    for (const auto& [name, content] : c.logs)
      dir.write(name, content);
    const CommandResult run = korvane(dir.path(), std::string("-l ") + c.args);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.console) << c.name;
    EXPECT_TRUE(snapshot(dir.path() / "site") == before) << c.name << ": the site changed";
  }

  // Nor is a missing output folder created, with the store or without it.
  for (const char* store : {"-l ", ""}) {
    testing_support::TempDir dir;
    dir.write("games.log", "");
    EXPECT_EQ(korvane(dir.path(), std::string(store) + "games.log").status, 1) << store;
    EXPECT_FALSE(fs::exists(dir.path() / "site")) << store;
  }
}

}  // namespace
