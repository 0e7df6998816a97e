#include "pages/page_generator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "testing/mem_output.h"
#include "testing/site_fixture.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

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

  int run(const std::string& out = "") {
    CaptureStderr();
    const int result = generate_pages(site.games, *site.totals, "F",
                                      (out.empty() ? output() : out).c_str(), templates().c_str());
    console = GetCapturedStderr();
    return result;
  }
};

TEST(WriteCreditLine, NamesTheProductAndItsVersion) {
  const std::string line = credit();
  EXPECT_EQ(line.rfind("\n\n\n<br><br><br>\n<small><small><center>Korvane (2.1), ", 0), 0u) << line;
  EXPECT_NE(line.find(", <a href=\""), std::string::npos);
  EXPECT_NE(line.find(">WWW</a></center></small></small><br>\n"), std::string::npos);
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
    EXPECT_EQ(r.run(), 1);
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
  EXPECT_EQ(r.run(), 1);
  EXPECT_TRUE(r.page("a.html") == big + credit());
  EXPECT_TRUE(r.page("b.html") == big + credit());
}

// A site written again over an earlier one: every page holds just its new text, and a
// template changed between the runs is read anew.
TEST(GeneratePages, WritesOverAnEarlierSiteExactly) {
  SiteRun r;
  r.add("index.html", "<p>a longer index page of the first run</p>");
  ASSERT_EQ(r.run(), 1);
  r.add("index.html", "<p>short</p>");
  EXPECT_EQ(r.run(), 1);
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
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(r.page("index.html"), c.page) << c.index;
  }
  // Inside a section left out: the credit line is still written there, and only there.
  SiteRun r;
  r.add("index.html", "<KRV_HTML FILE=g.html GAMEID=0001>");
  r.add("g.html", "a<KRV_IF SG_CTF>b</body>c<KRV_ENDIF SG_CTF>d");
  r.run();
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
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.page("c.html"), "C" + credit());
  EXPECT_EQ(r.page("b.html"), "b" + credit());
  EXPECT_EQ(r.page("a.html"), "A" + credit());
}

TEST(GeneratePages, WritesEachOutputNameOnce) {
  // a queues the index again: it is dropped when taken, since it was written.
  SiteRun r;
  r.add("index.html", "I<KRV_HTML FILE=a.html><KRV_HTML FILE=a.html>");
  r.add("a.html", "A<KRV_HTML FILE=index.html><KRV_HTML FILE=a.html>");
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.page("index.html"), "I" + credit());
  EXPECT_EQ(r.page("a.html"), "A" + credit());
  EXPECT_EQ(r.console, "");
}

TEST(GeneratePages, TagsReachNoPageAndUnknownTagsAreReported) {
  SiteRun r;
  r.add("index.html", "<p><!-- <KRV_CALCULATIONSTRING> --><KRV_SG_STATS></p>");
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.page("index.html"), "<p>F --></p>" + credit());
  EXPECT_EQ(r.console, "Unknown KRV-Tag -> <KRV_SG_STATS>\n");
}

TEST(GeneratePages, AMissingTemplateOrUnwritablePageEndsThePass) {
  SiteRun r;
  EXPECT_EQ(r.run(), -1);
  EXPECT_EQ(r.console, "ERROR opening template-file \"" + r.templates() +
                           "/index.html\" -> index.html, (null)\n");

  SiteRun s;
  s.add("index.html", "<KRV_HTML FILE=missing.html GAMEID=0001>");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.console, "ERROR opening template-file \"" + s.templates() +
                           "/missing.html\" -> missing.html, <KRV_HTML FILE=missing.html "
                           "GAMEID=0001>\n");
  EXPECT_EQ(s.page("index.html"), credit());

  SiteRun t;
  t.add("index.html", "<KRV_HTML FILE=a.html>");
  t.add("a.html", "A");
  fs::create_directories(t.output() + "/a.html");  // a folder where the page would be
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.console,
            "ERROR opening file \"" + t.output() + "/a.html\" -> a.html, <KRV_HTML FILE=a.html>\n");
}

TEST(GeneratePages, CreatesTheOutputFolderOrSaysWhyNot) {
  SiteRun r;
  r.add("index.html", "x");
  const std::string nested = r.output() + "/deeper/still";
  EXPECT_EQ(r.run(nested), 1);
  EXPECT_EQ(read_file(nested + "/index.html"), "x" + credit());

  SiteRun s;
  s.add("index.html", "x");
  s.dir.write("blocker", "a file");
  const std::string blocked = (s.dir.path() / "blocker" / "site").string();
  EXPECT_EQ(s.run(blocked), -1);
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
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.page("style.css"), "body{}");
  EXPECT_EQ(r.page("pix/1.svg"), "<svg/>");
  EXPECT_EQ(r.page("sub/deep/page.html"), "static page in a subfolder");
  EXPECT_FALSE(fs::exists(r.output() + "/colors.txt"));
  EXPECT_FALSE(fs::exists(r.output() + "/sg_game.html"));
  EXPECT_EQ(r.page("index.html"), "x" + credit());
}

// The log the generator writes for its arguments.
std::string generated_log(const std::string& args) {
  std::string text;
  std::FILE* pipe = popen((std::string(KORVANE_LOGGEN) + " " + args).c_str(), "r");
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    text.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << args;
  return text;
}

// The files of a folder, by name.
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
  return files;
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
    EXPECT_EQ(generate_pages(site.games, *site.totals, "F-((D/2)+(S))", out.c_str(),
                             templates.c_str(), threads),
              1);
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
  }
}

TEST(GeneratePagesDeathTest, AnUnclosedTagEndsTheRunAndKeepsThePageSoFar) {
  SiteRun r;
  r.add("index.html", "before <KRV_DATE");
  const std::string out = r.output(), templates = r.templates();
  EXPECT_EXIT(generate_pages(r.site.games, *r.site.totals, "F", out.c_str(), templates.c_str()),
              testing::ExitedWithCode(255), "tag-error \\(not closed or to long\\)\n<KRV_DATE\n");
  EXPECT_EQ(r.page("index.html"), "before ");
}

}  // namespace

namespace {

TEST(GeneratePagesDeathTest, AnUnclosedTagOverAnEarlierPageLeavesJustTheNewPart) {
  SiteRun r;
  r.add("index.html", "before <KRV_DATE");
  fs::create_directories(r.output());
  r.dir.write("out/index.html",
              "an earlier index page, longer than the new part " + std::string(100000, 'x'));
  const std::string out = r.output(), templates = r.templates();
  EXPECT_EXIT(generate_pages(r.site.games, *r.site.totals, "F", out.c_str(), templates.c_str()),
              testing::ExitedWithCode(255), "tag-error");
  EXPECT_EQ(r.page("index.html"), "before ");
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
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.console.find("MAXHTML"), std::string::npos);
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(r.output()))
    pages += entry.path().extension() == ".html";
  EXPECT_EQ(pages, r.site.totals->player_count + 1);
  EXPECT_EQ(r.page("all_p4999.html"), "p4999" + credit());
}

}  // namespace
