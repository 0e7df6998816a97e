/*
 * Tests pin the page protocol of site/page_queue: the exact output names and parameter strings
 * each queue_* function makes, that page_ids reads back the numbers they carry, that player names
 * of any bytes become distinct file names in one folder, and how page_queue_move joins a page's
 * own queue to the run's. Many checks compare literal texts, since templates and stored sites show
 * those texts in exactly these forms.
 */
#include "site/page_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/file_handle.h"

namespace {

// Repeats one byte n times; the long names below use it to reach the 200-character cut.
std::string rep(char c, size_t n) {
  return std::string(n, c);
}

TEST(AllGamesPlayerPageName, EncodesEveryByteOutsideTheSafeSet) {
  struct Case {
    std::string name;
    std::string page;
  };
  // The hash suffixes are expected values taken as they stand, so any change to the hash or the
  // cut changes them. Traced cuts: 183 'x', a blank and 50 'y' encode to 183 + 3 + 50 = 236
  // characters, more than 200; a cut at 184 would fall inside "~20" at 183..185, so it moves back
  // to 183. With 182 'x' the "~20" spans 182..184, so the cut moves back to 182. With 181 'x' it
  // spans 181..183 and fits whole, giving 184.
  const Case cases[] = {
      {"Amy", "all_Amy.html"},
      {"A.b-c_9", "all_A.b-c_9.html"},
      {"Big Bob", "all_Big~20Bob.html"},
      {"a~b", "all_a~7Eb.html"},
      {"", "all_.html"},
      {"\"><b>", "all_~22~3E~3Cb~3E.html"},
      {"<", "all_~3C.html"},
      {"%41", "all_~2541.html"},
      {"#top", "all_~23top.html"},
      {"a?b&c", "all_a~3Fb~26c.html"},
      {"..", "all_...html"},
      {"../x", "all_..~2Fx.html"},
      {"^1Red", "all_~5E1Red.html"},
      {std::string("a\x01\xff", 3), "all_a~01~FF.html"},
      // 200 encoded characters are kept whole; one more and the name is cut and hashed.
      {rep('x', 200), "all_" + rep('x', 200) + ".html"},
      {rep('x', 201), "all_" + rep('x', 184) + "~3631500d06f3bba7.html"},
      {rep('x', 302), "all_" + rep('x', 184) + "~b3b7a3525bd5da7d.html"},
      // The cut never splits a "~XX": it moves back before the '~'.
      {rep('x', 183) + " " + rep('y', 50), "all_" + rep('x', 183) + "~911e28fb1e1d292f.html"},
      {rep('x', 182) + " " + rep('y', 50), "all_" + rep('x', 182) + "~6367c630ec34bc69.html"},
      {rep('x', 181) + " " + rep('y', 50), "all_" + rep('x', 181) + "~20~a1bf0db805a2c0d7.html"},
  };
  // The size goes into the message because many of these names do not print.
  for (const Case& c : cases)
    EXPECT_EQ(all_games_player_page_name(c.name), c.page)
        << "name of " << c.name.size() << " bytes: " << c.name;
}

// Names a player could choose to break out of a link or out of the output folder.
std::vector<std::string> hostile_names() {
  // Path parts, markup, the escape byte '~' itself and '%' escapes; "Amy"/"amy" must stay apart
  // because the encoding keeps case, and "Big~20Bob" must not meet "Big Bob" because its '~' is
  // encoded as well. 120 '~' encode to 360 characters, so that name is cut and hashed.
  std::vector<std::string> names = {"",           " ",       "\"",        "\"><script>x</script>",
                                    "<",          "~",       "%",         "%2e%2e",
                                    "#",          "?",       ".",         "..",
                                    "../..",      "a/b",     "a\\b",      "Amy",
                                    "amy",        "Big Bob", "Big~20Bob", rep('x', 302),
                                    rep('~', 120)};
  // Both names share their first 200 bytes, so after the cut only the hash tells their pages
  // apart; the same holds for the two runs of 300 blanks, whose cut keeps 61 whole "~20" (183
  // characters).
  std::string shared = rep('q', 200);
  names.push_back(shared + "one");
  names.push_back(shared + "two");
  names.push_back(rep(' ', 300) + "a");
  names.push_back(rep(' ', 300) + "b");
  return names;
}

TEST(AllGamesPlayerPageName, HostileNamesGiveDistinctShortSafeFileNames) {
  std::set<std::string> pages;
  for (const std::string& name : hostile_names()) {
    std::string page = all_games_player_page_name(name);
    SCOPED_TRACE("name: " + name);
    EXPECT_LE(page.size(), 255u);
    EXPECT_EQ(page.rfind("all_", 0), 0u);
    EXPECT_TRUE(page.ends_with(".html"));
    // The bytes the encoding keeps plus its '~'; a '/', '\\', '"' or blank in a page name would
    // break out of a link or of the folder.
    for (char c : page) {
      bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == '~';
      EXPECT_TRUE(safe) << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in "
                        << page;
    }
    // insert reports false when the page name is already in the set, that is, when two names
    // collide.
    EXPECT_TRUE(pages.insert(page).second) << "page name used twice: " << page;
  }
}

// Writes one file per hostile name into a fresh folder, then counts its direct entries: a name
// that made a subfolder fails is_regular_file, and two names that reach one file leave fewer
// entries than names.
TEST(AllGamesPlayerPageName, PagesOfHostileNamesAreWrittenInsideTheFolder) {
  // mkdtemp replaces the trailing XXXXXX in place, so it is given the string's mutable buffer.
  std::string folder_template = (std::filesystem::temp_directory_path() / "korvane_pages_XXXXXX");
  ASSERT_NE(mkdtemp(folder_template.data()), nullptr);
  std::filesystem::path folder = folder_template;

  std::vector<std::string> names = hostile_names();
  for (const std::string& name : names) {
    std::string path = folder.string() + "/" + all_games_player_page_name(name);
    FileHandle page = open_file(path.c_str(), "w");
    ASSERT_TRUE(page) << "cannot write " << path;
    std::fputs("page", page.get());
  }
  size_t written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    ++written;
  }
  EXPECT_EQ(written, names.size()) << "every name has its own page, directly in the folder";
  std::filesystem::remove_all(folder);
}

TEST(PageIds, ComeFromTheParameterString) {
  struct Case {
    const char* params;
    int gameid;
    int playerid;
  };
  // Leading zeros drop out of the digit run; a named page's KRV_HTML tag text is read directly; an
  // empty string gives -1 for both, as null does.
  const Case cases[] = {
      {nullptr, -1, -1},
      {"GAMEID=0007", 7, -1},
      {"<GAMEID=0007 PLAYERID=012>", 7, 12},
      {"PLAYERID=031", -1, 31},
      {"<KRV_HTML FILE=x.html GAMEID=3>", 3, -1},
      {"", -1, -1},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE needs a text, so a null parameter string is shown as "(null)".
    SCOPED_TRACE(c.params ? c.params : "(null)");
    EXPECT_EQ(page_ids(c.params).gameid, c.gameid);
    EXPECT_EQ(page_ids(c.params).playerid, c.playerid);
  }
}

TEST(PageNames, GamePagesAndPlayerPagesOfAGame) {
  EXPECT_EQ(game_page_name(0), "game_000.html");
  EXPECT_EQ(game_page_name(7), "game_007.html");
  // %03i is only a minimum width, so 1234 keeps all four digits; likewise %02i for 1023 and 130
  // below.
  EXPECT_EQ(game_page_name(1234), "game_1234.html");
  EXPECT_EQ(game_player_page_name(3, 0), "03_00.html");
  EXPECT_EQ(game_player_page_name(12, 5), "12_05.html");
  EXPECT_EQ(game_player_page_name(1023, 130), "1023_130.html");
}

TEST(QueuePages, EachPageReadsBackTheNumbersItWasQueuedWith) {
  // Every queued page has the template of its kind, the output name that links to it use,
  // and a parameter string from which page_ids reads back the numbers it was queued with.
  struct Case {
    int game;
    int place;
    int player;
  };
  // The last cases go past the widths of %04i and %03i (12345, 1000, 4096) and must still read
  // back.
  const Case cases[] = {{0, 0, 0}, {7, 2, 12}, {999, 99, 999}, {1023, 130, 1000}, {12345, 7, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "game " << c.game << " place " << c.place << " player " << c.player);
    PageQueue queue;
    queue_game_page(queue, c.game);
    queue_game_player_page(queue, c.game, c.place, c.player);
    queue_all_games_player_page(queue, "Big Bob", c.player);
    // Each queue_* call appends, so the pages stand in call order at indices 0..2.
    ASSERT_EQ(queue.pages.size(), 3u);

    const QueuedPage& game = queue.pages[0];
    EXPECT_EQ(game.template_name, "sg_game.html");
    EXPECT_EQ(game.output_name, game_page_name(c.game));
    ASSERT_TRUE(game.params);
    EXPECT_EQ(page_ids(game.params->c_str()).gameid, c.game);
    EXPECT_EQ(page_ids(game.params->c_str()).playerid, -1);

    const QueuedPage& player = queue.pages[1];
    EXPECT_EQ(player.template_name, "sp_player.html");
    EXPECT_EQ(player.output_name, game_player_page_name(c.game, c.place));
    ASSERT_TRUE(player.params);
    EXPECT_EQ(page_ids(player.params->c_str()).gameid, c.game);
    EXPECT_EQ(page_ids(player.params->c_str()).playerid, c.player);

    const QueuedPage& all = queue.pages[2];
    EXPECT_EQ(all.template_name, "ap_player.html");
    EXPECT_EQ(all.output_name, all_games_player_page_name("Big Bob"));
    ASSERT_TRUE(all.params);
    EXPECT_EQ(page_ids(all.params->c_str()).gameid, -1);
    EXPECT_EQ(page_ids(all.params->c_str()).playerid, c.player);
  }
}

TEST(QueuePages, ParameterStringsKeepTheirForms) {
  // Templates and stored sites may show these texts; they keep their exact forms.
  PageQueue queue;
  queue_game_page(queue, 7);
  queue_game_player_page(queue, 7, 2, 12);
  queue_all_games_player_page(queue, "Amy", 0);
  queue_named_page(queue, "stats.html", "<KRV_HTML FILE=stats.html GAMEID=2>");
  queue_index_page(queue);
  ASSERT_EQ(queue.pages.size(), 5u);
  // An optional string equals a literal only when it holds exactly that text.
  EXPECT_EQ(queue.pages[0].params, "GAMEID=0007");
  EXPECT_EQ(queue.pages[1].params, "<GAMEID=0007 PLAYERID=012>");
  EXPECT_EQ(queue.pages[1].output_name, "07_02.html");
  EXPECT_EQ(queue.pages[2].params, "PLAYERID=000");
  EXPECT_EQ(queue.pages[2].output_name, "all_Amy.html");
  EXPECT_EQ(queue.pages[3].template_name, "stats.html");
  EXPECT_EQ(queue.pages[3].output_name, "stats.html");
  EXPECT_EQ(queue.pages[3].params, "<KRV_HTML FILE=stats.html GAMEID=2>");
  EXPECT_EQ(page_ids(queue.pages[3].params->c_str()).gameid, 2);
  EXPECT_EQ(queue.pages[4].template_name, "index.html");
  EXPECT_EQ(queue.pages[4].output_name, "index.html");
  EXPECT_EQ(queue.pages[4].params, std::nullopt);
  EXPECT_TRUE(page_queue_has_template(queue, "stats.html"));
  // Only template names are searched; an output name is never matched.
  EXPECT_FALSE(page_queue_has_template(queue, "game_007.html")) << "an output name, no template";
}

// Traced: "a.html" from the page is left out because the run already holds that template; the
// first "b.html" is kept and the second is left out because the first was moved before it; both
// game pages are kept because game pages are not marked once. All moved pages end with once false.
TEST(QueuePages, MovingAPagesQueueLeavesOutANamedPageWhoseTemplateIsQueued) {
  // The pages one page queued join the run's queue in their order; a named page is left
  // out when the run's queue, or a page moved before it, has its template.
  PageQueue run;
  queue_named_page(run, "a.html", "<KRV_HTML FILE=a.html>");
  // queue_named_page marks it once; clearing the flag makes it look like a page that already
  // joined the run's queue, where the loop below expects once to be false.
  run.pages.back().once = false;  // as it stands in the run's queue
  PageQueue page;
  queue_game_page(page, 1);
  queue_named_page(page, "a.html", "<KRV_HTML FILE=a.html GAMEID=1>");
  queue_named_page(page, "b.html", "<KRV_HTML FILE=b.html>");
  queue_named_page(page, "b.html", "<KRV_HTML FILE=b.html GAMEID=2>");
  queue_game_page(page, 1);
  page_queue_move(run, page);
  // Moving empties the page's own queue.
  EXPECT_TRUE(page.pages.empty());
  std::vector<std::string> moved;
  for (const QueuedPage& p : run.pages) {
    // "-" marks a page without a parameter string.
    moved.push_back(p.output_name + " " + p.params.value_or("-"));
    EXPECT_FALSE(p.once) << p.output_name;
  }
  const std::vector<std::string> expected = {
      "a.html <KRV_HTML FILE=a.html>", "game_001.html GAMEID=0001", "b.html <KRV_HTML FILE=b.html>",
      "game_001.html GAMEID=0001"};
  EXPECT_EQ(moved, expected);
}

}  // namespace
