#include "pages/page_generator.h"
#include "pages/template_copy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "charts/chart_cache.h"
#include "output/file_record.h"
#include "testing/mem_output.h"
#include "testing/sample_logs.h"
#include "testing/site_fixture.h"
#include "testing/temp_dir.h"
#include "testing/write_site.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using testing_support::generated_log;

namespace fs = std::filesystem;
using testing_support::read_file;

std::string credit() {
  testing_support::MemOutput out;
  write_credit_line(out.file());
  return out.text();
}

// A template folder and an output folder; run() writes the site of the fixture's games.
struct SiteRun {
  testing_support::TempDir dir;
  testing_support::SiteFixture site;
  std::string console;

  std::string templates() const { return (dir.path() / "templates").string(); }
  std::string output() const { return (dir.path() / "out").string(); }

  void add(const std::string& name, const std::string& content) const {
    const fs::path p = dir.path() / "templates" / name;
    fs::create_directories(p.parent_path());
    dir.write(("templates/" + name), content);
  }
  std::string page(const std::string& name) const { return read_file(dir.path() / "out" / name); }

  bool run(const std::string& out = "") {
    CaptureStderr();
    const bool result = testing_support::write_site(
        site.games, *site.totals, "F", (out.empty() ? output() : out).c_str(), templates().c_str());
    console = GetCapturedStderr();
    return result;
  }
};

TEST(WriteCreditLine, NamesTheProductAndItsVersion) {
  const std::string line = credit();
  // No placeholder address: until the project has a home, the line names no address at all.
  EXPECT_EQ(
      line,
      "\n\n\n<br><br><br>\n<small><small><center>Korvane (2.1)</center></small></small><br>\n");
}

TEST(GeneratePages, CopiesATemplateWithoutTagsByteForByte) {
  const std::string long_run(10000, 'x');
  const std::string templates[] = {
      "plain text without tags",
      "<html><p>ends after a tag</p>",
      "<p>" + long_run + "</p>" + long_run,
      "",
  };
  for (const std::string& t : templates) {
    SiteRun r;
    r.add("index.html", t);
    EXPECT_TRUE(r.run());
    EXPECT_EQ(r.page("index.html"), t + credit()) << t.substr(0, 40);
    EXPECT_EQ(r.console, "");
  }
}

// Templates up to a size are read once and kept for the run; a larger one is read from
// its file as it is copied. Both give the template's text.
TEST(GeneratePages, ATemplateLargerThanThoseKeptIsCopiedAsWell) {
  const std::string big = "<p>" + std::string((1 << 20) + 5, 'x') + "</p>";
  SiteRun r;
  r.add("index.html", "<KRV_HTML FILE=a.html><KRV_HTML FILE=b.html>");
  r.add("a.html", big);
  r.add("b.html", big);
  EXPECT_TRUE(r.run());
  EXPECT_TRUE(r.page("a.html") == big + credit());
  EXPECT_TRUE(r.page("b.html") == big + credit());
}

// A site written again over an earlier one: every page holds just its new text, and a
// template changed between the runs is read anew.
TEST(GeneratePages, WritesOverAnEarlierSiteExactly) {
  SiteRun r;
  r.add("index.html", "<p>a longer index page of the first run</p>");
  ASSERT_TRUE(r.run());
  r.add("index.html", "<p>short</p>");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("index.html"), "<p>short</p>" + credit());
}

TEST(GeneratePages, CreditLineStandsBeforeEachClosingBodyTag) {
  struct Case {
    std::string index;
    std::string page;
  };
  const Case cases[] = {
      {"a</body>b</BODY>c", "a" + credit() + "</body>b" + credit() + "</BODY>c"},
      {"a</Body>b", "a</Body>b" + credit()},
  };
  for (const Case& c : cases) {
    SiteRun r;
    r.add("index.html", c.index);
    EXPECT_TRUE(r.run());
    EXPECT_EQ(r.page("index.html"), c.page) << c.index;
  }
  // Inside a section left out: the credit line is still written there, and only there.
  SiteRun r;
  r.add("index.html", "<KRV_HTML FILE=g.html GAMEID=0001>");
  r.add("g.html", "a<KRV_IF SG_CTF>b</body>c<KRV_ENDIF SG_CTF>d");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("g.html"), "a" + credit() + "d");
}

TEST(GeneratePages, TakesTheLastQueuedPageFirstAndCarriesSectionsOver) {
  // c is written first and ends inside a section that is left out; the section goes on into
  // the next page written, b, up to its KRV_ENDIF; a comes last.
  SiteRun r;
  r.add("index.html",
        "<KRV_HTML FILE=a.html><KRV_HTML FILE=b.html><KRV_HTML FILE=c.html GAMEID=0001>");
  r.add("a.html", "A");
  r.add("b.html", "B<KRV_ENDIF SG_CTF>b");
  r.add("c.html", "C<KRV_IF SG_CTF>c");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("c.html"), "C" + credit());
  EXPECT_EQ(r.page("b.html"), "b" + credit());
  EXPECT_EQ(r.page("a.html"), "A" + credit());
}

TEST(GeneratePages, WritesEachOutputNameOnce) {
  // a queues the index again: it is dropped when taken, since it was written.
  SiteRun r;
  r.add("index.html", "I<KRV_HTML FILE=a.html><KRV_HTML FILE=a.html>");
  r.add("a.html", "A<KRV_HTML FILE=index.html><KRV_HTML FILE=a.html>");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("index.html"), "I" + credit());
  EXPECT_EQ(r.page("a.html"), "A" + credit());
  EXPECT_EQ(r.console, "");
}

TEST(GeneratePages, TagsReachNoPageAndUnknownTagsAreReported) {
  SiteRun r;
  r.add("index.html", "<p><!-- <KRV_CALCULATIONSTRING> --><KRV_SG_STATS></p>");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("index.html"), "<p>F --></p>" + credit());
  EXPECT_EQ(r.console, "Unknown KRV-Tag -> <KRV_SG_STATS>\n");
}

TEST(GeneratePages, AMissingTemplateOrUnwritablePageEndsThePass) {
  SiteRun r;
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.console, "ERROR opening template-file \"" + r.templates() +
                           "/index.html\" -> index.html, page index.html\n"
                           "  No such file or directory: templates are read from '" +
                           r.templates() + "' (set with -t)\n");

  SiteRun s;
  s.add("index.html", "<KRV_HTML FILE=missing.html GAMEID=0001>");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.console, "ERROR opening template-file \"" + s.templates() +
                           "/missing.html\" -> missing.html, <KRV_HTML FILE=missing.html "
                           "GAMEID=0001>\n  No such file or directory: templates are read from '" +
                           s.templates() + "' (set with -t)\n");
  // The index was written, but a run that stops puts none of its pages in place.
  EXPECT_FALSE(fs::exists(s.output() + "/index.html"));

  SiteRun t;
  t.add("index.html", "<KRV_HTML FILE=a.html>");
  t.add("a.html", "A");
  fs::create_directories(t.output() + "/a.html");  // a folder where the page would be
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.console, "ERROR opening file \"" + t.output() +
                           "/a.html\" -> a.html, <KRV_HTML FILE=a.html>\n"
                           "  Is a directory: pages are written into '" +
                           t.output() + "' (set with -o)\n");
}

TEST(GeneratePages, CreatesTheOutputFolderOrSaysWhyNot) {
  SiteRun r;
  r.add("index.html", "x");
  const std::string nested = r.output() + "/deeper/still";
  EXPECT_TRUE(r.run(nested));
  EXPECT_EQ(read_file(nested + "/index.html"), "x" + credit());

  SiteRun s;
  s.add("index.html", "x");
  s.dir.write("blocker", "a file");
  const std::string blocked = (s.dir.path() / "blocker" / "site").string();
  EXPECT_FALSE(s.run(blocked));
  EXPECT_EQ(s.console.rfind("failed to create output folder '" + blocked + "': ", 0), 0u)
      << s.console;
  EXPECT_EQ(s.console.find('\n'), s.console.size() - 1) << "one line";
}

TEST(GeneratePages, CopiesTheStaticFilesOfTheTemplateFolder) {
  SiteRun r;
  r.add("index.html", "x");
  r.add("sg_game.html", "never copied as it stands");
  r.add("colors.txt", "0 0 0");
  r.add("style.css", "body{}");
  r.add("pix/1.svg", "<svg/>");
  r.add("sub/deep/page.html", "static page in a subfolder");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.page("style.css"), "body{}");
  EXPECT_EQ(r.page("pix/1.svg"), "<svg/>");
  EXPECT_EQ(r.page("sub/deep/page.html"), "static page in a subfolder");
  EXPECT_FALSE(fs::exists(r.output() + "/colors.txt"));
  EXPECT_FALSE(fs::exists(r.output() + "/sg_game.html"));
  EXPECT_EQ(r.page("index.html"), "x" + credit());
}

// The files of a folder, by name, but for the chart cache (it holds the files' times) and
// the journal (the order of its names is the threads' pace).
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (name != kChartCacheName && name != kJournalName) files[name] = read_file(entry.path());
  }
  return files;
}

// The chart cache of a folder: each chart's hash and size (its time differs from run to
// run); empty when the folder holds no whole cache.
std::map<std::string, std::pair<uint64_t, int64_t>> cached_charts(const fs::path& folder) {
  std::map<std::string, std::pair<uint64_t, int64_t>> charts;
  const std::optional<ChartRecords> records =
      parse_chart_cache(read_file(folder / kChartCacheName));
  for (const auto& [name, record] : records.value_or(ChartRecords{}))
    charts[name] = {record.hash, record.stamp ? record.stamp->size : -1};
  return charts;
}

// Whether one thread or several compress the charts, the run writes the same pages and
// charts, byte for byte, and the same console text in the same order.
TEST(GeneratePages, SiteAndConsoleAreTheSameForAnyNumberOfChartThreads) {
  const testing_support::SiteFixture site(
      generated_log("--seed 16 --games 12 --players 2-9 --types dm,tdm,ctf"));
  ASSERT_EQ(site.games.size(), 12u);
  testing_support::TempDir dir;
  const std::string templates = std::string(KORVANE_SOURCE_DIR) + "/testdata/templates/minimal";
  std::map<int, std::string> consoles;
  std::map<int, std::map<std::string, std::string>> sites;
  for (int threads : {1, 2, 5}) {
    const std::string out = (dir.path() / std::to_string(threads)).string();
    CaptureStderr();
    EXPECT_TRUE(testing_support::write_site(site.games, *site.totals, "F-((D/2)+(S))", out.c_str(),
                                            templates.c_str(), threads));
    consoles[threads] = GetCapturedStderr();
    sites[threads] = files_of(out);
  }
  int charts = 0;
  for (const auto& [name, bytes] : sites[1])
    charts += name.ends_with(".png") && !bytes.empty();
  EXPECT_GE(charts, 12) << "every game has its frag chart";
  EXPECT_NE(consoles[1].find("p11 "), std::string::npos) << consoles[1];
  for (int threads : {2, 5}) {
    EXPECT_EQ(consoles[threads], consoles[1]) << threads << " threads";
    EXPECT_TRUE(sites[threads] == sites[1]) << threads << " threads";
    for (const auto& [name, bytes] : sites[1])
      EXPECT_TRUE(sites[threads][name] == bytes) << name << ", " << threads << " threads";
    EXPECT_EQ(cached_charts(dir.path() / std::to_string(threads)), cached_charts(dir.path() / "1"))
        << threads << " threads";
  }
  EXPECT_EQ(cached_charts(dir.path() / "1").size(), static_cast<size_t>(charts));
}

// Runs over sites written before. A chart kept by a run is not written: its file keeps the
// modification time it had, which age_charts sets far in the past beforehand.
const char* const kChartLogArgs = "--seed 16 --games 12 --players 2-9 --types dm,tdm,ctf";

struct ChartRuns {
  testing_support::TempDir dir;
  fs::path site = dir.path() / "site";
  fs::path fresh = dir.path() / "fresh";

  // Writes the site of the games into folder; the console.
  std::string run(const testing_support::SiteFixture& games, const fs::path& folder) const {
    const std::string templates = std::string(KORVANE_SOURCE_DIR) + "/testdata/templates/minimal";
    CaptureStderr();
    EXPECT_TRUE(testing_support::write_site(games.games, *games.totals, "F-((D/2)+(S))",
                                            folder.c_str(), templates.c_str()));
    return GetCapturedStderr();
  }

  // Sets the modification time of every chart of the site back to 2001, and its record in
  // the cache with it, as if the run before had been long ago. The charts' stamps.
  std::map<std::string, FileStamp> age_charts() const {
    std::optional<ChartRecords> records = parse_chart_cache(read_file(site / kChartCacheName));
    EXPECT_TRUE(records) << "the run before left its cache";
    if (!records) records.emplace();
    std::map<std::string, FileStamp> stamps;
    for (auto& [name, record] : *records) {
      const std::string path = (site / name).string();
      const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 250}};
      EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << name;
      record.stamp = file_stamp(path.c_str());
      stamps[name] = record.stamp.value_or(FileStamp{});
    }
    std::ofstream(site / kChartCacheName, std::ios::binary) << chart_cache_text(*records);
    return stamps;
  }

  // Whether the chart was written by the last run (rather than kept).
  bool written(const std::string& name, const std::map<std::string, FileStamp>& aged) const {
    return file_stamp((site / name).c_str()) != aged.at(name);
  }
};

TEST(GeneratePagesChartCache, ASecondRunKeepsEveryChartAndWritesTheSameSite) {
  const testing_support::SiteFixture games(generated_log(kChartLogArgs));
  ChartRuns runs;
  const std::string console = runs.run(games, runs.site);
  const auto aged = runs.age_charts();
  EXPECT_GE(aged.size(), 12u);
  EXPECT_EQ(runs.run(games, runs.site), console) << "a kept chart prints its mark all the same";
  for (const auto& [name, stamp] : aged)
    EXPECT_FALSE(runs.written(name, aged)) << name;
  runs.run(games, runs.fresh);
  EXPECT_TRUE(files_of(runs.site) == files_of(runs.fresh));
  EXPECT_EQ(cached_charts(runs.site), cached_charts(runs.fresh)) << "the kept charts are recorded";
}

TEST(GeneratePagesChartCache, AChartWhoseGameChangedIsWrittenAgain) {
  const std::string log = generated_log(kChartLogArgs);
  // Game 4 loses its first kill.
  size_t game = 0;
  for (int i = 0; i < 5; ++i)
    game = log.find("InitGame:", game + 1);
  const size_t kill = log.rfind('\n', log.find("Kill:", game)) + 1;
  std::string changed_log = log;
  changed_log.erase(kill, log.find('\n', kill) + 1 - kill);
  const testing_support::SiteFixture before(log), after(changed_log);

  ChartRuns runs;
  runs.run(before, runs.site);
  const auto aged = runs.age_charts();
  const auto old_files = files_of(runs.site);
  runs.run(after, runs.site);
  runs.run(after, runs.fresh);
  const auto new_files = files_of(runs.site);
  EXPECT_TRUE(new_files == files_of(runs.fresh));
  EXPECT_NE(old_files.at("04_fragtimeline.png"), new_files.at("04_fragtimeline.png"));
  for (const auto& [name, stamp] : aged) {
    EXPECT_EQ(runs.written(name, aged), old_files.at(name) != new_files.at(name)) << name;
  }
}

TEST(GeneratePagesChartCache, AChartFileDeletedCutOrTouchedIsWrittenAgain) {
  const testing_support::SiteFixture games(generated_log(kChartLogArgs));
  ChartRuns runs;
  runs.run(games, runs.site);
  const auto aged = runs.age_charts();
  const auto files = files_of(runs.site);
  const std::string deleted = "00_fragtimeline.png", cut = "01_teamtimeline.png",
                    touched = "02_ctftimeline.png";
  fs::remove(runs.site / deleted);
  // Cut, with the time it had set back: the size tells.
  fs::resize_file(runs.site / cut, files.at(cut).size() / 2);
  const timespec old_times[2] = {{0, UTIME_OMIT}, {aged.at(cut).seconds, aged.at(cut).nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, (runs.site / cut).c_str(), old_times, 0), 0);
  // Touched, its bytes as they were: the time tells.
  const timespec new_times[2] = {{0, UTIME_OMIT}, {aged.at(touched).seconds + 1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (runs.site / touched).c_str(), new_times, 0), 0);

  runs.run(games, runs.site);
  EXPECT_TRUE(files_of(runs.site) == files);
  for (const auto& [name, stamp] : aged) {
    const bool damaged = name == deleted || name == cut || name == touched;
    EXPECT_EQ(runs.written(name, aged), damaged) << name;
  }
}

TEST(GeneratePagesChartCache, AMissingOrMalformedCacheWritesEveryChartAgain) {
  const testing_support::SiteFixture games(generated_log(kChartLogArgs));
  struct Case {
    const char* what;
    std::function<void(const fs::path& cache)> change;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& cache) { fs::remove(cache); }},
      {"malformed", [](const fs::path& cache) { std::ofstream(cache) << "not a chart cache\n"; }},
      {"cut in its last line",
       [](const fs::path& cache) { fs::resize_file(cache, fs::file_size(cache) - 2); }},
      {"every hash another",
       [](const fs::path& cache) {
         ChartRecords records = parse_chart_cache(read_file(cache)).value_or(ChartRecords{});
         for (auto& [name, record] : records)
           record.hash ^= 1;
         std::ofstream(cache, std::ios::binary) << chart_cache_text(records);
       }},
  };
  for (const Case& c : cases) {
    ChartRuns runs;
    const std::string console = runs.run(games, runs.site);
    const auto aged = runs.age_charts();
    const auto files = files_of(runs.site);
    const auto cached = cached_charts(runs.site);
    // Every chart spoilt, its size and time as recorded: a cache that were trusted would
    // keep the spoilt bytes.
    for (const auto& [name, stamp] : aged) {
      const std::string path = (runs.site / name).string();
      std::ofstream(path, std::ios::binary) << std::string(files.at(name).size(), 'x');
      const timespec times[2] = {{0, UTIME_OMIT}, {stamp.seconds, stamp.nanoseconds}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      ASSERT_EQ(file_stamp(path.c_str()), stamp);
    }
    c.change(runs.site / kChartCacheName);
    EXPECT_EQ(runs.run(games, runs.site), console) << c.what;
    EXPECT_TRUE(files_of(runs.site) == files) << c.what << ": every chart was written again";
    EXPECT_EQ(cached_charts(runs.site), cached) << c.what << ": the cache is whole again";
  }
}

// A run that ends early leaves no cache: the charts it began to write may hold anything,
// whatever their size and time.
TEST(GeneratePagesDeathTest, ARunThatEndsEarlyLeavesNoCache) {
  SiteRun r;
  r.add("index.html", "<KRV_HTML FILE=g.html GAMEID=0001>before <KRV_DATE");
  r.add("g.html", "<KRV_TIMELINE>");
  fs::create_directories(r.output());
  r.dir.write("out/" + std::string(kChartCacheName), "korvane chart cache 1\n");
  const std::string out = r.output(), templates = r.templates();
  EXPECT_EXIT((void)testing_support::write_site(r.site.games, *r.site.totals, "F", out.c_str(),
                                                templates.c_str()),
              testing::ExitedWithCode(255), "tag-error");
  EXPECT_FALSE(fs::exists(out + "/" + kChartCacheName));
}

// A page is replaced only once complete: a run that ends on a broken template leaves no
// half page, and no temporary file.
TEST(GeneratePagesDeathTest, AnUnclosedTagEndsTheRunAndLeavesNoHalfPage) {
  SiteRun r;
  r.add("index.html", "before <KRV_DATE");
  const std::string out = r.output(), templates = r.templates();
  EXPECT_EXIT((void)testing_support::write_site(r.site.games, *r.site.totals, "F", out, templates),
              testing::ExitedWithCode(255), "tag-error \\(not closed or to long\\)\n<KRV_DATE\n");
  EXPECT_FALSE(fs::exists(out + "/index.html"));
  EXPECT_EQ(files_of(out), (std::map<std::string, std::string>{{kLockName, ""}}));
}

}  // namespace

namespace {

TEST(GeneratePagesDeathTest, AnUnclosedTagOverAnEarlierPageKeepsTheEarlierPage) {
  SiteRun r;
  r.add("index.html", "before <KRV_DATE");
  fs::create_directories(r.output());
  const std::string earlier =
      "an earlier index page, longer than the new part " + std::string(100000, 'x');
  r.dir.write("out/index.html", earlier);
  const std::string out = r.output(), templates = r.templates();
  EXPECT_EXIT((void)testing_support::write_site(r.site.games, *r.site.totals, "F", out, templates),
              testing::ExitedWithCode(255), "tag-error");
  EXPECT_TRUE(r.page("index.html") == earlier);
  EXPECT_EQ(files_of(out).size(), 2u) << "the page and the lock, no temporary file";
}

TEST(GeneratePages, ASiteOfMoreThan4096PagesIsWrittenWhole) {
  SiteRun r;
  for (int i = 0; i < 5000; ++i) {
    auto player = all_games_player_new();
    player->name = std::to_string(i);
    player->name.insert(0, 1, 'p');
    r.site.totals->players.push_back(std::move(player));
  }
  r.site.totals->player_count = static_cast<int32_t>(r.site.totals->players.size());
  r.add("index.html", "<table><KRV_AP_ALLSTATS></table>");
  r.add("ap_player.html", "<KRV_AP_PLAYERNAME>");
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.console.find("MAXHTML"), std::string::npos);
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(r.output()))
    pages += entry.path().extension() == ".html";
  EXPECT_EQ(pages, r.site.totals->player_count + 1);
  EXPECT_EQ(r.page("all_p4999.html"), "p4999" + credit());
}

}  // namespace

// The page cache: runs over the same folder with what the pages are made from given as
// digests (as a run with the history store gives them). A game's map name is changed
// behind the digests' back, so a page shows whether it was rendered again: only a page
// that read something whose digest changed is. A page with the clock's text gets the
// text written anew, and is not rendered for it.
TEST(GeneratePagesPageCache, APageIsRenderedAgainOnlyWhenWhatItReadChanged) {
  struct Template {
    const char* name;
    const char* text;
    bool reads_window;
    bool reads_clock;
  };
  const Template templates[] = {
      {"its game", "<KRV_SG_MAPNAME> <KRV_SG_VG_FRAGCOUNTER> <KRV_CALCULATIONSTRING>", false,
       false},
      {"all games", "<KRV_SG_MAPNAME> <KRV_AG_VG_FRAGCOUNTER>", true, false},
      {"an award", "<KRV_IF AP_FRAGMASTER>x<KRV_ENDIF AP_FRAGMASTER><KRV_SG_MAPNAME>", true, false},
      {"the clock", "<KRV_SG_MAPNAME> <KRV_TIME>", false, true},
  };
  enum Change { kNothing, kWindow, kGame };
  for (const Template& t : templates) {
    for (const Change change : {kNothing, kWindow, kGame}) {
      // Pages written at their turn, and rendered ahead by workers.
      for (const int page_threads : {-1, 3}) {
        const std::string what =
            std::string(t.name) + " " + std::to_string(change) + " " + std::to_string(page_threads);
        SiteRun site;
        site.add("index.html", "<KRV_GAMETABLE>");
        site.add("sg_game.html", t.text);
        PageInputs inputs;
        inputs.run = "run";
        inputs.window = "window";
        inputs.game = [](int gameid) { return "game " + std::to_string(gameid); };
        const auto write = [&] {
          OpenedFolder folder = open_output_folder(site.output().c_str());
          CaptureStderr();
          const bool written =
              folder.folder &&
              generate_pages(site.site.games, *site.site.totals, nullptr, "F", *folder.folder,
                             site.templates().c_str(), 0, page_threads, nullptr, &inputs);
          const std::string console = GetCapturedStderr();
          EXPECT_TRUE(written) << what << console;
          return console;
        };
        const std::string console = write();
        const std::string before = site.page("game_000.html");
        site.site.games[0]->map_name = "changed";
        if (change == kWindow) inputs.window = "window 2";
        if (change == kGame)
          inputs.game = [](int gameid) { return "game 2 " + std::to_string(gameid); };
        EXPECT_EQ(write(), console) << what << ": a page not rendered prints what it printed";
        const bool again = change == kGame || (change == kWindow && t.reads_window);
        EXPECT_EQ(site.page("game_000.html").find("changed") != std::string::npos, again) << what;
        if (!again) {
          const std::string now = site.page("game_000.html");
          if (t.reads_clock) {
            // hh:mm:ss at the end of the page's first line.
            const size_t clock = before.find('\n') - 8;
            EXPECT_EQ(now.substr(0, clock), before.substr(0, clock)) << what;
            EXPECT_EQ(now.substr(clock + 8), before.substr(clock + 8)) << what;
          } else {
            EXPECT_EQ(now, before) << what;
          }
          // A page whose file is not the one written is rendered again.
          fs::remove(site.dir.path() / "out" / "game_000.html");
          write();
          EXPECT_NE(site.page("game_000.html").find("changed"), std::string::npos) << what;
        }
      }
    }
  }
}
