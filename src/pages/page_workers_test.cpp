#include "pages/page_workers.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "charts/chart_cache.h"
#include "output/file_record.h"
#include "testing/file_limit.h"
#include "testing/folder_files.h"
#include "testing/sample_logs.h"
#include "testing/site_fixture.h"
#include "testing/temp_dir.h"
#include "testing/write_site.h"

namespace {

using testing_support::generated_log;

namespace fs = std::filesystem;
using testing_support::read_file;

// The page renderers compared: the page thread alone (-1), and with 1, 2 and 4 workers.
constexpr int kRenderers[] = {-1, 1, 2, 4};

// What a run left: its exit status, its console, and every file of the folder (the chart
// cache as each chart's hash and size, since it holds the files' times).
struct WorkersRun {
  int status = -1;
  std::string console;
  std::map<std::string, std::string> files;
};

// Writes the site of the games with page_threads page workers (and two chart workers)
// into out, in a child process, so that the run may end the process (a broken template)
// and may be kept from writing files larger than file_limit bytes (as on a full disk; 0:
// no limit).
WorkersRun write_in_child(const testing_support::SiteFixture& site, const std::string& templates,
                          const fs::path& out, int page_threads, rlim_t file_limit = 0) {
  const fs::path console = out.string() + ".console";
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen(console.c_str(), "w", stderr)) _exit(100);
    if (file_limit > 0) testing_support::limit_file_size(file_limit);
    const bool written = testing_support::write_site(site.games, *site.totals, "F-((D/2)+(S))",
                                                     out.string(), templates, 2, page_threads);
    std::fflush(stderr);
    _exit(written ? 0 : 1);
  }
  WorkersRun run;
  int raw = 0;
  if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw))
    run.status = WEXITSTATUS(raw);
  run.console = read_file(console);
  // The folders differ by name alone.
  for (size_t at; (at = run.console.find(out.string())) != std::string::npos;)
    run.console.replace(at, out.string().size(), "<out>");
  if (fs::exists(out)) run.files = testing_support::files_of(out);
  // The default index page tells when it was written.
  if (auto index = run.files.find("index.html"); index != run.files.end())
    index->second = std::regex_replace(index->second, std::regex("Written .*? at .*?</p>"), "");
  // The journal names the charts in the order the threads put them in place.
  if (auto journal = run.files.find(kJournalName); journal != run.files.end())
    journal->second = file_record_text(parse_journal(journal->second).value_or(FileNames{}));
  if (auto cache = run.files.find(kChartCacheName); cache != run.files.end()) {
    std::ostringstream charts;
    for (const auto& [name, record] : parse_chart_cache(cache->second).value_or(ChartRecords{}))
      charts << name << ' ' << record.hash << ' ' << (record.stamp ? record.stamp->size : -1)
             << '\n';
    cache->second = charts.str();
  }
  return run;
}

// Writes the site with each number of renderers; expects the same status, console and
// files from all of them, and returns the run of the page thread alone.
WorkersRun expect_same_site(const std::string& what, const testing_support::SiteFixture& site,
                            const std::string& templates, rlim_t file_limit = 0) {
  testing_support::TempDir dir;
  std::vector<WorkersRun> runs;
  for (int renderers : kRenderers) {
    runs.push_back(write_in_child(site, templates, dir.path() / std::to_string(renderers),
                                  renderers, file_limit));
  }
  for (size_t i = 1; i < runs.size(); ++i) {
    const std::string row = what + ", " + std::to_string(kRenderers[i]) + " page workers";
    EXPECT_EQ(runs[i].status, runs[0].status) << row;
    EXPECT_EQ(runs[i].console, runs[0].console) << row;
    EXPECT_EQ(runs[i].files.size(), runs[0].files.size()) << row;
    for (const auto& [name, bytes] : runs[0].files) {
      const auto found = runs[i].files.find(name);
      EXPECT_TRUE(found != runs[i].files.end() && found->second == bytes) << row << ": " << name;
    }
  }
  return runs[0];
}

std::string default_templates() {
  return std::string(KORVANE_SOURCE_DIR) + "/Templates/framed";
}

// A template folder of the test's own: the files given.
std::string own_templates(const testing_support::TempDir& dir,
                          const std::map<std::string, std::string>& files) {
  fs::create_directories(dir.path() / "templates");
  for (const auto& [name, text] : files)
    dir.write("templates/" + name, text);
  return (dir.path() / "templates").string();
}

int count_in(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

TEST(PageWorkers, TheDefaultSiteIsTheSameForAnyNumberOfRenderers) {
  const testing_support::SiteFixture site(
      generated_log("--seed 5 --games 24 --players 2-12 --types dm,tdm,ctf"));
  ASSERT_EQ(site.games.size(), 24u);
  const WorkersRun run = expect_same_site("generated log", site, default_templates());
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(run.files.size(), 24u * 4) << "game pages, player pages, all-games pages, charts";
  EXPECT_EQ(count_in(run.console, "p23 "), 1) << run.console;
}

TEST(PageWorkers, TheRealLogGivesTheSameSiteForAnyNumberOfRenderers) {
  const std::string real = testing_support::read_file(testing_support::kRealLog);
  if (real.empty()) GTEST_SKIP() << "no real logs here";
  testing::internal::CaptureStderr();
  const testing_support::SiteFixture site(real, testing_support::kCompleteGamesOnly);
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(site.games.empty());
  EXPECT_EQ(expect_same_site("real log", site, default_templates()).status, 0);
}

// Templates whose pages share state and console: sections that run from one page into the
// next, tags and conditions no page knows, one chart drawn by two pages at two sizes, and
// a page that ends the run.
TEST(PageWorkers, StateConsoleAndChartsCarriedFromPageToPageAreKept) {
  const testing_support::SiteFixture site(
      generated_log("--seed 9 --games 10 --players 2-9 --types dm,tdm,ctf"));
  struct Case {
    const char* what;
    std::map<std::string, std::string> templates;
    int status;
  };
  const char* const kIndex =
      "<html><body><KRV_GAMETABLE><KRV_HTML FILE=a.html GAMEID=0001>"
      "<KRV_HTML FILE=b.html GAMEID=0001></body></html>";
  const Case cases[] = {
      {"sections across pages, unknown tags and conditions",
       {{"index.html", kIndex},
        {"sg_game.html",
         "<KRV_ENDIF SP_SUICIDE>game <KRV_SG_GAMENUMBER> <KRV_SG_RANKS> <KRV_SG_NOSUCH>"
         "<KRV_IF NOSUCHWORD>x<KRV_ENDIF NOSUCHWORD><KRV_TIMELINE> "
         "<KRV_IF SG_SUICIDE>suicides, up to the next page that ends them"},
        {"sp_player.html",
         "<KRV_ENDIF SG_SUICIDE>player <KRV_SP_PLAYERNAME> <KRV_SP_KILLTABLE> "
         "<KRV_SP_GAMEHREF><KRV_SP_ALLGAMESHREF><KRV_IF SP_SUICIDE> open <KRV_ALSO_UNKNOWN>"},
        {"ap_player.html", "<KRV_ENDIF SP_SUICIDE><KRV_AP_PLAYERNAME><KRV_IF AP_FOOL>fool"},
        {"a.html", "<KRV_TIMELINE WIDTH=100 HEIGHT=50>"},
        {"b.html", "<KRV_TIMELINE WIDTH=300 HEIGHT=80>"}},
       0},
      {"a tag never closed on a later page",
       {{"index.html", kIndex},
        {"sg_game.html", "game <KRV_SG_GAMENUMBER> <KRV_SG_RANKS> <KRV_TIMELINE>"},
        {"sp_player.html", "<KRV_SP_PLAYERNAME> <KRV_SP_KILLTABLE> <KRV_DATE"},
        {"a.html", "a"},
        {"b.html", "b"}},
       255},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const WorkersRun run = expect_same_site(c.what, site, own_templates(dir, c.templates));
    EXPECT_EQ(run.status, c.status) << c.what;
    if (c.status != 0) {
      EXPECT_NE(run.console.find("tag-error (not closed or to long)"), std::string::npos) << c.what;
      continue;
    }
    EXPECT_NE(run.console.find("Unknown KRV-Tag -> <KRV_SG_NOSUCH>"), std::string::npos);
    EXPECT_NE(run.console.find("Unknown tag : <KRV_IF NOSUCHWORD"), std::string::npos);
    EXPECT_NE(run.console.find("Unknown KRV-Tag -> <KRV_ALSO_UNKNOWN>"), std::string::npos);
    // b.html is queued last, so written first: a.html's chart is the one stored last.
    const std::string& chart = run.files.at("01_fragtimeline.png");
    ASSERT_GT(chart.size(), 24u);
    EXPECT_EQ(static_cast<unsigned char>(chart[19]), 100) << "the width of a.html's chart";
    EXPECT_NE(run.files.at("b.html").find("width=300"), std::string::npos);
  }
}

// A chart of a game without players draws no series: the foundation library's messages
// about them stand after the marks of the pages written before, whichever thread drew it.
TEST(PageWorkers, LibraryMessagesOfAChartStandInPageOrder) {
  const testing_support::SiteFixture site(
      " 0:00 InitGame: \\sv_hostname\\Empty\\g_gametype\\0\\mapname\\q3dm17\n"
      " 1:00 Exit: Timelimit hit.\n"
      " 1:01 ShutdownGame:\n"
      " 2:00 InitGame: \\sv_hostname\\Plain\\g_gametype\\0\\mapname\\q3dm17\n"
      " 2:01 ClientConnect: 0\n"
      " 2:01 ClientUserinfoChanged: 0 n\\Amy\n"
      " 2:10 Kill: 1022 0 10: <world> killed Amy by MOD_FALLING\n"
      " 3:00 Exit: Fraglimit hit.\n"
      " 3:01 ShutdownGame:\n");
  ASSERT_EQ(site.games.size(), 2u);
  testing_support::TempDir dir;
  const std::string templates =
      own_templates(dir, {{"index.html", "<KRV_GAMETABLE>"}, {"sg_game.html", "<KRV_TIMELINE>"}});
  const WorkersRun run = expect_same_site("a game without players", site, templates);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find("p01   tools/zel_parray : out of bounds-access\n"
                             "  tools/zel_iarray : NULL-pointer access\np00 "),
            std::string::npos)
      << run.console;
}

// A full disk stops the run at the first file that cannot be written, whichever thread
// rendered the pages; no page of a run that stops is put in place.
TEST(PageWorkers, AFullDiskStopsTheRunAtTheSamePage) {
  const testing_support::SiteFixture site(
      generated_log("--seed 3 --games 16 --players 2-12 --types dm,tdm"));
  testing_support::TempDir dir;
  // Pages of many sizes and no charts: the first page in the run's order that is larger
  // than the limit fails.
  const std::string templates = own_templates(
      dir, {{"index.html", "<KRV_GAMETABLE>"},
            {"sg_game.html", "<KRV_SG_RANKS><KRV_SG_KILLTABLE>"},
            {"sp_player.html", "<KRV_SP_PLAYERNAME><KRV_SP_KILLTABLE><KRV_SP_ALLGAMESHREF>"},
            {"ap_player.html", "<KRV_AP_PLAYERNAME><KRV_AP_GAMES>"}});
  const WorkersRun whole = write_in_child(site, templates, dir.path() / "whole", -1);
  ASSERT_EQ(whole.status, 0) << whole.console;
  std::vector<size_t> sizes;
  for (const auto& [name, bytes] : whole.files) {
    if (name.ends_with(".html")) sizes.push_back(bytes.size());
  }
  ASSERT_GT(sizes.size(), 40u);
  std::sort(sizes.begin(), sizes.end());
  const rlim_t limit = sizes[sizes.size() * 3 / 4];
  const WorkersRun run = expect_same_site("full disk", site, templates, limit);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.find("File too large"), std::string::npos) << run.console;
  for (const auto& [name, bytes] : run.files)
    EXPECT_FALSE(name.ends_with(".html")) << name;
}

}  // namespace
