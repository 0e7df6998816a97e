/*
 * Drives dispatch_tag through a test site, one tag and one set of page parameters at a time, and
 * checks both what it writes to the page and what it prints to stderr. Every check goes through
 * dispatch(), which builds a PageContext over a fresh in-memory output, captures stderr only
 * around the call, and returns both texts. An unknown tag therefore shows as an empty page plus
 * the "Unknown KRV-Tag -> " line. The tests cover which tags need a game or player number,
 * escaping and name rendering, value tags and their image form, ranking colours, page queueing,
 * the player-page tags and tables, and that the added tag names stay clear of every other word
 * found by substring search.
 */
#include "pages/tag_dispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "log/map_names.h"
#include "log/player_name.h"
#include "testing/mem_output.h"
#include "testing/site_fixture.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// What one dispatch produced: page is the text written to the output, and console is what went to
// stderr during the call only.
struct Written {
  std::string page;
  std::string console;
};

// params may be null for a page without game or player numbers. Each call gets its own MemOutput,
// so page holds only this tag's text. Capturing starts just before dispatch_tag, so nothing the
// fixture printed earlier can leak into console.
Written dispatch(testing_support::SiteFixture& site, const char* params, const std::string& tag) {
  testing_support::MemOutput out;
  PageContext context = site.context(out.file(), params);
  CaptureStderr();
  dispatch_tag(tag, context);
  std::string console = GetCapturedStderr();
  return {out.text(), console};
}

// The expected page text of a name tag, built with the same render_name call, so the tests need
// not spell out the markup of a name.
std::string rendered(const char* name) {
  return render_name(name, true);
}

// The exact console line for a tag the dispatcher cannot write, newline included. The tag is
// echoed whole, with its brackets and parameters as given.
std::string unknown(const std::string& tag) {
  return "Unknown KRV-Tag -> " + tag + "\n";
}

// A game tag needs a GAMEID that names a game, and a player tag needs a player number that exists.
// Without them, the tag counts as unknown and writes nothing.
TEST(DispatchTag, GameAndPlayerTagsNeedTheirPageNumbers) {
  testing_support::SiteFixture site;
  struct Case {
    const char* params;
    const char* tag;
    bool known;
  };
  // The fixture has two games, so GAMEID=0002 is past them. Game 0 has three players and the run
  // four in all. KRV_IF and KRV_ENDIF pass silently, and KRV_HTML needs no number.
  const Case cases[] = {
      {nullptr, "<KRV_SG_STATS>", false},
      {nullptr, "<KRV_SG_MAPNAME>", false},
      {"GAMEID=0000", "<KRV_SG_MAPNAME>", true},
      {"GAMEID=0002", "<KRV_SG_MAPNAME>", false},  // past the game list
      {"GAMEID=0000", "<KRV_SP_PLAYERNAME>", false},
      {"<GAMEID=0000 PLAYERID=002>", "<KRV_SP_PLAYERNAME>", true},
      {"<GAMEID=0000 PLAYERID=003>", "<KRV_SP_PLAYERNAME>", false},  // past the players
      {nullptr, "<KRV_AP_PLAYERNAME>", false},
      {"PLAYERID=003", "<KRV_AP_PLAYERNAME>", true},
      {"PLAYERID=004", "<KRV_AP_PLAYERNAME>", false},
      {nullptr, "<KRV_AP_WEAPONS>", false},
      {nullptr, "<KRV_NOTHING>", false},
      {nullptr, "<KRV_IF SG_CTF>", true},
      {nullptr, "<KRV_ENDIF SG_CTF>", true},
      {nullptr, "<KRV_HTML>", true},
  };
  // The page is checked only for unknown tags, since a known tag such as KRV_HTML or KRV_IF may
  // write or queue anything.
  for (const Case& c : cases) {
    const Written w = dispatch(site, c.params, c.tag);
    EXPECT_EQ(w.console, c.known ? "" : unknown(c.tag))
        << c.tag << " " << (c.params ? c.params : "");
    if (!c.known) {
      EXPECT_EQ(w.page, "") << c.tag;
    }
  }
}

// Name and text tags of one game, of a player in a game, and of all games, each expected to print
// nothing to the console.
TEST(DispatchTag, NamesAndTextsOfAGame) {
  testing_support::SiteFixture site;
  struct Case {
    const char* params;
    const char* tag;
    std::string page;
  };
  // Game 0 gives each award to a different player, which shows that each award tag reads its own
  // result rather than a shared one.
  const Case cases[] = {
      // Texts from the log and the command line are escaped; names are rendered.
      {"GAMEID=0000", "<KRV_SG_SERVERNAME>", "&lt;&lt;Best CTF&gt;&gt;"},
      {"GAMEID=0000", "<KRV_SG_MAPNAME>", "q3ctf1"},
      {"GAMEID=0000", "<KRV_SG_MAPFULLNAME>", "q3ctf1"},  // no long name: the short one once
      {"GAMEID=0000", "<KRV_SG_MAPLONGNAME>", "q3ctf1"},
      {nullptr, "<KRV_CALCULATIONSTRING>", "F-((D/2)+(S))"},
      {"GAMEID=0000", "<KRV_SG_FRAGMASTERNAME>", rendered("Amy")},
      {"GAMEID=0000", "<KRV_SG_EASYPREYNAME>", rendered("Bob")},
      {"GAMEID=0000", "<KRV_SG_FOOLNAME>", rendered("Cid_[3]")},
      {"GAMEID=0001", "<KRV_SG_EASYPREYNAME>", rendered("Amy")},  // a tie: the first wins
      {"<GAMEID=0000 PLAYERID=001>", "<KRV_SP_PLAYERNAME>", rendered("Bob")},
      {"PLAYERID=003", "<KRV_AP_PLAYERNAME>", rendered("Dan")},
      {nullptr, "<KRV_AG_FRAGMASTERNAME>", rendered("Amy")},
      {nullptr, "<KRV_AG_EASYPREYNAME>", rendered("Bob")},
      {nullptr, "<KRV_AG_FOOLNAME>", rendered("Cid_[3]")},
  };
  for (const Case& c : cases) {
    const Written w = dispatch(site, c.params, c.tag);
    EXPECT_EQ(w.page, c.page) << c.tag;
    EXPECT_EQ(w.console, "") << c.tag;
  }
}

// With a map name list loaded, the full name is the long name, escaped, followed by the short name
// in parentheses. The list's key Q3CTF1 matches the log's q3ctf1 despite the case.
TEST(DispatchTag, FullMapNameIsTheLongNameAndTheShortOne) {
  testing_support::SiteFixture site;
  testing_support::TempDir dir;
  const std::string path = dir.write("maps.txt", "\"Q3CTF1\" \"Dueling <Keeps>\"\n");
  // Output that map_names_load may print is captured and thrown away, so it stays apart from the
  // console checked after dispatch.
  CaptureStderr();
  ASSERT_TRUE(map_names_load(path.c_str()));
  GetCapturedStderr();
  const Written w = dispatch(site, "GAMEID=0000", "<KRV_SG_MAPFULLNAME>");
  // Freed right after the dispatch, so later tests in the run see no long map names.
  map_names_free();
  EXPECT_EQ(w.page, "Dueling &lt;Keeps&gt; (q3ctf1)");
  EXPECT_EQ(w.console, "");
}

// The formula text is taken from the context rather than the fixture, and it is escaped like any
// other text: < and > become entities, and so does &.
TEST(DispatchTag, TheFormulaTextIsEscaped) {
  testing_support::SiteFixture site;
  testing_support::MemOutput out;
  PageContext context = site.context(out.file(), nullptr);
  context.formula_text = "F<D&K>1";
  dispatch_tag("<KRV_CALCULATIONSTRING>", context);
  EXPECT_EQ(out.text(), "F&lt;D&amp;K&gt;1");
}

// A log with one game and no players at all: award tags of all games and of the game write
// nothing, and they are not reported as unknown either.
TEST(DispatchTag, AwardsOverNoPlayersNameNobody) {
  testing_support::SiteFixture site(
      " 0:00 InitGame: \\g_gametype\\0\\mapname\\q3dm1\n 0:10 Exit: Fraglimit hit.\n"
      " 0:11 ShutdownGame:\n");
  for (const char* tag : {"<KRV_AG_FRAGMASTERNAME>", "<KRV_AG_ROBUSTNESSNAME>"}) {
    const Written w = dispatch(site, nullptr, tag);
    EXPECT_EQ(w.page, "") << tag;
    EXPECT_EQ(w.console, "") << tag;
  }
  const Written w = dispatch(site, "GAMEID=0000", "<KRV_SG_FRAGMASTERNAME>");
  // Concatenating both texts checks that the page and the console are empty together.
  EXPECT_EQ(w.page + w.console, "");
}

// Without a game, the timeline tag writes a time as two-digit hours, minutes and seconds. Only its
// shape is checked because the value is not fixed.
TEST(DispatchTag, TimelineOnAPageWithoutAGameIsTheTime) {
  testing_support::SiteFixture site;
  const Written w = dispatch(site, nullptr, "<KRV_TIMELINE>");
  EXPECT_TRUE(std::regex_match(w.page, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << w.page;
  EXPECT_EQ(w.console, "");
}

// A tag text naming two tags writes only the first one matched. CALCULATIONSTRING is tried before
// KRV_DATE, so no date follows the formula.
TEST(DispatchTag, AMatchInTheFirstAllGamesGroupEndsTheSearch) {
  testing_support::SiteFixture site;
  const Written w = dispatch(site, nullptr, "<KRV_CALCULATIONSTRING KRV_DATE>");
  EXPECT_EQ(w.page, "F-((D/2)+(S))");
}

// Two KRV_HTML tags naming the same file end with a single queued page, carrying the parameters of
// the first tag.
TEST(DispatchTag, HtmlQueuesTheNamedPageOnce) {
  // What a page queues joins the run's queue at the page's turn.
  testing_support::SiteFixture site;
  // run plays the part of the whole run's queue, and page_queue_move hands it each page's queue
  // after that page's dispatch.
  PageQueue run;
  dispatch(site, nullptr, "<KRV_HTML FILE=extra.html GAMEID=0001>");
  page_queue_move(run, site.queue);
  dispatch(site, "GAMEID=0000", "<KRV_HTML FILE=extra.html>");
  page_queue_move(run, site.queue);
  // Only one entry survives across both moves, although the second tag came from a page of game 0.
  ASSERT_EQ(run.pages.size(), 1u);
  const QueuedPage& page = run.pages[0];
  EXPECT_EQ(page.template_name, "extra.html");
  EXPECT_EQ(page.output_name, "extra.html");
  // The queued params are the whole tag text, brackets included, so GAMEID=0001 reaches the new
  // page. The output name defaults to the template name.
  EXPECT_EQ(page.params, "<KRV_HTML FILE=extra.html GAMEID=0001>");
}

// Value tags write a bare number, or with GFX an image named after it. A word they cannot resolve,
// or a game or player tag without its number, counts as unknown.
TEST(DispatchTag, ValueTags) {
  testing_support::SiteFixture site;
  struct Case {
    const char* params;
    const char* tag;
    std::optional<std::string> page;  // none: unknown tag
  };
  // ALL raises game 0's rocket value from 1 to 2. With GFX the value 3 becomes pix/3.jpg; PRE goes
  // before the number and POST replaces jpg, giving pix/red3.gif. When a tag holds a weapon word
  // and an item word, only the weapon is looked up.
  const Case cases[] = {
      {"GAMEID=0000", "<KRV_SG_VW_ROCKET>", "1"},
      {"GAMEID=0000", "<KRV_SG_VW_ROCKET ALL>", "2"},
      {"GAMEID=0000", "<KRV_SG_VW_SPLASH>", "1"},
      {"GAMEID=0000", "<KRV_SGS_VW_ROCKETSPLASH>", "1"},
      {"GAMEID=0000", "<KRV_SGT_VW_ROCKET>", "0"},
      {nullptr, "<KRV_SG_VW_ROCKET>", std::nullopt},
      {nullptr, "<KRV_AG_VW_RAILGUN>", "2"},
      {"PLAYERID=000", "<KRV_AP_VW_RAILGUN>", "1"},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_VW_ROCKET ALL>", "2"},
      {nullptr, "<KRV_AG_VW_NOSUCHWEAPON>", std::nullopt},
      {nullptr, "<KRV_AG_VW_ABCDEFGHIJKLMNOPQRSTU>", std::nullopt},
      {nullptr, "<KRV_AG_VW_RAILGUN KRV_AG_VI_ARMOR_BODY>", "2"},  // the item is not looked up
      {nullptr, "<KRV_AG_VW_RAILGUN KRV_AG_VI_XYZ>", "2"},
      {"GAMEID=0000", "<KRV_SG_VI_ALL_ARMOR>", "1"},
      {"GAMEID=0000", "<KRV_SG_VI_ALL_POWERUPS>", "1"},
      {"GAMEID=0000", "<KRV_SG_VI_QUAD_DAMAGE>", "1"},
      {"GAMEID=0000", "<KRV_SG_VI_HEALTH>", "0"},
      {"GAMEID=0000", "<KRV_SG_VI_>", std::nullopt},
      {nullptr, "<KRV_AP_VI_ALL_ARMOR>", std::nullopt},
      {"GAMEID=0001", "<KRV_SG_VG_FRAGCOUNTER>", "2"},
      {"<GAMEID=0000 PLAYERID=002>", "<KRV_SP_VG_FRAGCOUNTER>", "-1"},
      {"GAMEID=0000", "<KRV_SG_VG_FRAGMASTERCOUNT>", "2"},
      {"GAMEID=0000", "<KRV_SG_VG_EASYPREYCOUNT>", "2"},
      {"GAMEID=0000", "<KRV_SG_VG_FOOLCOUNT>", "1"},
      {nullptr, "<KRV_AG_VG_FRAGMASTERCOUNT>", "3"},
      {"GAMEID=0000", "<KRV_SG_VG_FRAGMASTERCOUNT KRV_AG_VG_>", "3"},  // all games win
      {nullptr, "<KRV_AG_VG_NOTHING>", std::nullopt},
      {nullptr, "<KRV_SG_VG_FRAGMASTERCOUNT>", std::nullopt},
      {nullptr, "<KRV_AG_VG_FRAGMASTERCOUNT GFX>", "<img src=\"pix/3.jpg\">"},
      {nullptr, "<KRV_AG_VG_FRAGMASTERCOUNT GFX PRE=red POST=gif>", "<img src=\"pix/red3.gif\">"},
  };
  for (const Case& c : cases) {
    const Written w = dispatch(site, c.params, c.tag);
    // An unknown tag expects an empty page and the unknown line. A known tag expects its exact
    // value and a silent console.
    EXPECT_EQ(w.page, c.page.value_or("")) << c.tag;
    EXPECT_EQ(w.console, c.page ? "" : unknown(c.tag)) << c.tag;
  }
}

TEST(DispatchTag, RankingNamesInTheirChartColoursAndTheRunsNameColours) {
  // Game 0 ranks Amy (2 frags), Bob and Cid (-1): their frag chart lines are palette
  // entries 1, 2 and 3.
  testing_support::SiteFixture site;
  // Each ranked name links to its player page, named by game and player number: 00_00.html for Amy
  // and 00_02.html for Cid.
  const Written w = dispatch(site, "GAMEID=0000", "<KRV_SG_RANKS>");
  const std::string colors[] = {palette_hex(*site.palette, 1), palette_hex(*site.palette, 2),
                                palette_hex(*site.palette, 3)};
  EXPECT_NE(w.page.find("<a href=\"00_00.html\"><font color=\"#" + colors[0] + "\">Amy</font>"),
            std::string::npos)
      << w.page;
  EXPECT_NE(w.page.find("<a href=\"00_02.html\"><font color=\"#" + colors[2] + "\">Cid_[3]"),
            std::string::npos)
      << w.page;
  // NOCOLORS drops every font element from the ranking, not just the colour values.
  EXPECT_EQ(dispatch(site, "GAMEID=0000", "<KRV_SG_RANKS NOCOLORS>").page.find("<font"),
            std::string::npos);

  // Colour codes in names follow the run's setting, which the page context carries.
  site.games[0]->players[0]->name = "^1Amy";
  testing_support::MemOutput out;
  // The same context is used twice on one output. First, ^1 renders as a red font element. Then,
  // with fun_colors off, the code is dropped and the bare name is written.
  PageContext context = site.context(out.file(), "<GAMEID=0000 PLAYERID=000>");
  dispatch_tag("<KRV_SP_PLAYERNAME>", context);
  context.fun_colors = false;
  dispatch_tag("<KRV_SP_PLAYERNAME>", context);
  EXPECT_EQ(out.text(), "<font color=\"#FF0000\">Amy</font>Amy");
}

// A value of -100 or below counts as no value. With -150 frags, nothing is written and the tag is
// reported as unknown.
TEST(DispatchTag, AValueOfMinus100OrLessIsNotWritten) {
  testing_support::SiteFixture site;
  site.totals->frags = -150;
  const Written w = dispatch(site, nullptr, "<KRV_AG_VG_FRAGCOUNTER>");
  EXPECT_EQ(w.page, "");
  EXPECT_EQ(w.console, unknown("<KRV_AG_VG_FRAGCOUNTER>"));
}

}  // namespace

namespace {

// The tags that answer a player's own questions: game list, own totals and games, links
// between a player's pages, plain names for titles, a game's number and duration.
const char* const kAddedTags[] = {
    "KRV_GAMELIST",        "KRV_AP_STATS",     "KRV_AP_GAMES",
    "KRV_AP_PLAINNAME",    "KRV_SP_PLAINNAME", "KRV_SP_GAMEHREF",
    "KRV_SP_ALLGAMESHREF", "KRV_SG_DURATION",  "KRV_SG_GAMENUMBER",
    "KRV_SG_DATE",         "KRV_SG_ACCURACY",  "KRV_SP_ACCURACY",
    "KRV_AP_ACCURACY",     "SG_DATED",         "SG_WEAPONSTATS",
    "SP_WEAPONSTATS",      "AP_WEAPONSTATS",   "_VA_",
    "_DAMAGEGIVEN",        "_DAMAGERECEIVED",  "_ARMORTAKEN",
    "_HEALTHTAKEN",        "_TOTALACCURACY",
};

TEST(DispatchTag, AddedTagsNeitherHoldNorHideAnotherWord) {
  // Tags, condition words and value-tag words are all found by substring search, so a
  // name inside another would make one tag write two things or a condition misfire.
  std::vector<std::string> vocabulary;
  // Starts from every tag name the dispatcher tries, then adds the condition words, the award
  // words under both scopes and the value-tag words.
  for (std::string_view name : dispatch_tag_names())
    vocabulary.emplace_back(name);
  for (const char* word :
       {"SG_TEAMGAME", "SG_SINGLEGAME", "SG_SUICIDE", "SG_CTF", "SG_TEAMDEATHMATCH", "SP_SUICIDE",
        "SP_TEAMKILL", "SG_DATED", "SG_WEAPONSTATS", "SP_WEAPONSTATS", "AP_WEAPONSTATS"})
    vocabulary.emplace_back(word);
  // Award words are built per scope, AP_FRAGMASTER, AG_FRAGMASTER and so on, which makes 12 words.
  for (const char* scope : {"AP_", "AG_"}) {
    for (const char* award :
         {"FRAGMASTER", "EASYPREY", "LONGTIME", "FOOL", "EFFECTIVENESS", "ROBUSTNESS"})
      vocabulary.push_back(std::string(scope) + award);
  }
  for (const char* word :
       {"_VW_", "_VI_", "_VG_", "_VA_", "_FRAGCOUNTER", "_FRAGMASTERCOUNT", "_EASYPREYCOUNT",
        "_FOOLCOUNT", "_LONGTIMECOUNT", "_EFFECTIVENESSCOUNT", "_ROBUSTNESSCOUNT", "_DAMAGEGIVEN",
        "_DAMAGERECEIVED", "_ARMORTAKEN", "_HEALTHTAKEN", "_TOTALACCURACY"})
    vocabulary.emplace_back(word);

  // Each added name must be in the vocabulary exactly once. Against every other word, it must
  // neither contain that word nor be contained in it.
  for (const std::string added : kAddedTags) {
    int found = 0;
    for (const std::string& word : vocabulary) {
      // The comparison with its own entry is skipped, because that entry would always hold the
      // name.
      if (word == added) {
        ++found;
        continue;
      }
      EXPECT_EQ(added.find(word), std::string::npos) << added << " holds " << word;
      EXPECT_EQ(word.find(added), std::string::npos) << word << " holds " << added;
    }
    // A count of 0 means the dispatcher and the conditions do not know the added name, and a count
    // of 2 means it is listed twice.
    EXPECT_EQ(found, 1) << added << " is not a word of the templates, or twice";
  }
}

// An added tag on a page that lacks its number reports unknown and writes and queues nothing. A
// fresh site per case keeps one case's queued pages out of the next.
TEST(DispatchTag, AddedTagsNeedTheirPageNumbers) {
  struct Case {
    const char* params;
    const char* tag;
    bool known;
  };
  // KRV_GAMELIST works with or without a number. The other added tags need a GAMEID, a player in a
  // game, or an all-games player, as their scope says.
  const Case cases[] = {
      {nullptr, "<KRV_GAMELIST>", true},
      {"PLAYERID=000", "<KRV_GAMELIST>", true},
      {nullptr, "<KRV_SG_DURATION>", false},
      {"GAMEID=0001", "<KRV_SG_DURATION>", true},
      {"PLAYERID=001", "<KRV_SG_GAMENUMBER>", false},
      {"GAMEID=0000", "<KRV_SP_PLAINNAME>", false},
      {"GAMEID=0000", "<KRV_SP_GAMEHREF>", false},
      {"GAMEID=0000", "<KRV_SP_ALLGAMESHREF>", false},
      {"<GAMEID=0000 PLAYERID=001>", "<KRV_SP_ALLGAMESHREF>", true},
      {nullptr, "<KRV_AP_STATS>", false},
      {nullptr, "<KRV_AP_GAMES>", false},
      {nullptr, "<KRV_AP_PLAINNAME>", false},
      {"PLAYERID=004", "<KRV_AP_STATS>", false},  // past the players
      // On a player-in-game page PLAYERID counts the game's players: no all-games player.
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_AP_STATS>", false},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_AP_GAMES>", false},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_AP_PLAINNAME>", false},
      {"PLAYERID=000", "<KRV_AP_GAMES>", true},
      {nullptr, "<KRV_SG_DATE>", false},
      {"GAMEID=0001", "<KRV_SG_DATE>", true},
      {nullptr, "<KRV_SG_ACCURACY>", false},
      {"GAMEID=0001", "<KRV_SG_ACCURACY>", true},
      {"GAMEID=0000", "<KRV_SP_ACCURACY>", false},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_ACCURACY>", true},
      {nullptr, "<KRV_AP_ACCURACY>", false},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_AP_ACCURACY>", false},
      {"PLAYERID=000", "<KRV_AP_ACCURACY>", true},
  };
  for (const Case& c : cases) {
    testing_support::SiteFixture site;
    const Written w = dispatch(site, c.params, c.tag);
    EXPECT_EQ(w.console, c.known ? "" : unknown(c.tag))
        << c.tag << " " << (c.params ? c.params : "");
    if (!c.known) {
      EXPECT_EQ(w.page, "") << c.tag;
      EXPECT_TRUE(site.queue.pages.empty()) << c.tag;
    }
  }
}

// Titles and links of the player pages, each on a fresh site, so the queue holds at most the page
// this tag queued.
TEST(DispatchTag, TitleAndLinkTagsOfThePlayerPages) {
  struct Case {
    const char* params;
    const char* tag;
    const char* page;
    const char* queued;  // the page the tag queues, or null
    int gameid;
    int playerid;
  };
  const Case cases[] = {
      {"GAMEID=0001", "<KRV_SG_GAMENUMBER>", "1", nullptr, -1, -1},
      {"<GAMEID=0001 PLAYERID=001>", "<KRV_SG_GAMENUMBER>", "1", nullptr, -1, -1},
      {"GAMEID=0000", "<KRV_SG_DURATION>", "0:59", nullptr, -1, -1},
      {"<GAMEID=0000 PLAYERID=002>", "<KRV_SP_PLAINNAME>", "Cid_[3]", nullptr, -1, -1},
      {"PLAYERID=003", "<KRV_AP_PLAINNAME>", "Dan", nullptr, -1, -1},
      // The links queue the page they lead to, with the numbers that page needs: the game
      // of the page, and the player's place among all players (Dan is the fourth).
      {"<GAMEID=0001 PLAYERID=001>", "<KRV_SP_GAMEHREF>", "game_001.html", "game_001.html", 1, -1},
      {"<GAMEID=0001 PLAYERID=001>", "<KRV_SP_ALLGAMESHREF>", "all_Dan.html", "all_Dan.html", -1,
       3},
  };
  for (const Case& c : cases) {
    testing_support::SiteFixture site;
    const Written w = dispatch(site, c.params, c.tag);
    EXPECT_EQ(w.page, c.page) << c.tag;
    EXPECT_EQ(w.console, "") << c.tag;
    if (!c.queued) {
      EXPECT_TRUE(site.queue.pages.empty()) << c.tag;
      continue;
    }
    ASSERT_EQ(site.queue.pages.size(), 1u) << c.tag;
    const QueuedPage& queued = site.queue.pages[0];
    // Reads back the numbers the queued page will get from its params. An expected -1 marks a
    // number that page is not given.
    const PageIds ids = page_ids(queued.params ? queued.params->c_str() : nullptr);
    EXPECT_EQ(queued.output_name, c.queued) << c.tag;
    EXPECT_EQ(ids.gameid, c.gameid) << c.tag;
    EXPECT_EQ(ids.playerid, c.playerid) << c.tag;
  }
}

// Plain names drop the colour code and escape markup, ampersand and quotes. This holds alike for a
// player in a game and for the all-games player.
TEST(DispatchTag, PlainNamesAreEscapedForTitles) {
  testing_support::SiteFixture site(
      " 0:00 InitGame: \\g_gametype\\0\\mapname\\q3dm1\n"
      " 0:01 ClientConnect: 0\n"
      " 0:01 ClientUserinfoChanged: 0 n\\^1<b>Tom & \"Jerry\"\n"
      " 0:10 Exit: Fraglimit hit.\n"
      " 0:11 ShutdownGame:\n");
  EXPECT_EQ(dispatch(site, "<GAMEID=0000 PLAYERID=000>", "<KRV_SP_PLAINNAME>").page,
            "&lt;b&gt;Tom &amp; &quot;Jerry&quot;");
  EXPECT_EQ(dispatch(site, "PLAYERID=000", "<KRV_AP_PLAINNAME>").page,
            "&lt;b&gt;Tom &amp; &quot;Jerry&quot;");
}

TEST(DispatchTag, OwnTablesAndTheGameListOfTheFixture) {
  testing_support::SiteFixture site;
  // Amy won the flag game with red (1:0); Amy and Dan drew the deathmatch at one frag.
  const Written list = dispatch(site, nullptr, "<KRV_GAMELIST HEADC=#111 REDC=#200 NEWESTFIRST>");
  EXPECT_NE(list.page.find("<tr><td align=left><a href=\"game_001.html\">Game 1</a></td>"),
            std::string::npos)
      << list.page;
  EXPECT_NE(list.page.find("<td align=left>Draw</td><td align=center>1</td>"), std::string::npos);
  EXPECT_NE(list.page.find("<tr bgcolor=\"#200\"><td align=left><a href=\"game_000.html\">"),
            std::string::npos);
  EXPECT_NE(list.page.find("<td align=left>Red Team</td><td align=center>1:0</td>"),
            std::string::npos);
  EXPECT_LT(list.page.find("game_001.html"), list.page.find("game_000.html"));
  EXPECT_EQ(list.console, "");

  // The player's own stats open with the head row in HEADC, and Amy shows as first of the four
  // players.
  const Written stats = dispatch(site, "PLAYERID=000", "<KRV_AP_STATS HEADC=#111>");
  EXPECT_EQ(stats.page.rfind("<tr bgcolor=\"#111\"><th>Place</th><th>Name</th>", 0), 0u);
  EXPECT_NE(stats.page.find("<tr><td align=center>1 of 4</td><td align=right>Amy</td>"),
            std::string::npos)
      << stats.page;

  // NOGAMETYP is passed, but only the rows are checked. Dan's games list holds game 1 alone, with
  // its details link to 01_01.html, his page in that game.
  const Written games = dispatch(site, "PLAYERID=003", "<KRV_AP_GAMES NOGAMETYP>");
  EXPECT_EQ(games.page.find("game_000.html"), std::string::npos);  // Dan played game 1 only
  EXPECT_NE(games.page.find("<a href=\"01_01.html\">Details</a>"), std::string::npos) << games.page;
}

}  // namespace

namespace {

TEST(DispatchTag, LinkTagsStandInAnAttributeValue) {
  // A tag runs to the first '>': the markup before "<KRV_" is part of the tag text, and
  // the link tags write it before the page name.
  struct Case {
    const char* tag;
    const char* page;
  };
  const Case cases[] = {
      {"<a href=\"<KRV_SP_GAMEHREF>", "<a href=\"game_001.html"},
      {"<a class=back href=\"<KRV_SP_ALLGAMESHREF>", "<a class=back href=\"all_Dan.html"},
      {"<KRV_SP_GAMEHREF>", "game_001.html"},
  };
  for (const Case& c : cases) {
    testing_support::SiteFixture site;
    const Written w = dispatch(site, "<GAMEID=0001 PLAYERID=001>", c.tag);
    EXPECT_EQ(w.page, c.page) << c.tag;
    EXPECT_EQ(w.console, "") << c.tag;
  }
}

// The OSP log carries start dates and weapon statistics for its first game. Its second game is
// vanilla and has neither.
TEST(DispatchTag, DatesAndWeaponStatsOfAnOspLog) {
  testing_support::SiteFixture site(testing_support::kOspGamesLog);
  struct Case {
    const char* params;
    const char* tag;
    std::string page;
  };
  // END adds the game's length to its start: 20:54:38 plus 5:13 is 20:59:51, written to the
  // minute. Accuracy is hits over shots to one decimal, so 10 of 40 is 25.0%. With no shots, the
  // cell stays empty, and the game table shows the gauntlet's hits instead.
  const Case cases[] = {
      {"GAMEID=0000", "<KRV_SG_DATE>", "2020-03-19 20:54"},
      {"GAMEID=0000", "<KRV_SG_DATE END>", "2020-03-19 20:59"},  // 20:54:38 and 5:13
      {"<GAMEID=0000 PLAYERID=001>", "<KRV_SG_DATE>", "2020-03-19 20:54"},
      {"GAMEID=0001", "<KRV_SG_DATE>", ""},  // a vanilla game has no date
      {"GAMEID=0001", "<KRV_SG_DATE END>", ""},
      {"<GAMEID=0000 PLAYERID=000>", "<KRV_SP_ACCURACY HEADC=#111111>",
       "<tr bgcolor=\"#111111\"><th>Weapon</th><th>Shots</th><th>Hits</th><th>Accuracy</th>"
       "</tr>\n"
       "<tr><td align=left>Gauntlet</td><td align=center>0</td><td align=center>3</td>"
       "<td align=center></td></tr>\n"
       "<tr><td align=left>Rocket Launcher</td><td align=center>40</td>"
       "<td align=center>10</td><td align=center>25.0%</td></tr>\n"},
      {"PLAYERID=001", "<KRV_AP_ACCURACY>",
       "<tr><th>Weapon</th><th>Shots</th><th>Hits</th><th>Accuracy</th></tr>\n"
       "<tr><td align=left>Railgun</td><td align=center>10</td><td align=center>4</td>"
       "<td align=center>40.0%</td></tr>\n"},
      {"GAMEID=0000", "<KRV_SG_ACCURACY NEUTRALC=#222222>",
       "<tr><th>Name</th><th>Acc.</th><th>Gauntlet</th><th>Rocket Launcher</th>"
       "<th>Railgun</th><th>Given</th><th>Recvd</th><th>Armor</th><th>Health</th></tr>\n"
       "<tr bgcolor=\"#222222\"><td align=left>Amy</td><td align=center>25.0%</td>"
       "<td align=center>3 hits</td><td align=center>25.0%</td><td align=center></td>"
       "<td align=center>500</td><td align=center>200</td><td align=center>50</td>"
       "<td align=center>25</td></tr>\n"
       "<tr bgcolor=\"#222222\"><td align=left>Bob</td><td align=center>40.0%</td>"
       "<td align=center></td><td align=center></td><td align=center>40.0%</td>"
       "<td align=center>300</td><td align=center>500</td><td align=center>0</td>"
       "<td align=center>0</td></tr>\n"},
  };
  for (const Case& c : cases) {
    const Written w = dispatch(site, c.params, c.tag);
    EXPECT_EQ(w.console, "") << c.tag << " " << c.params;
    EXPECT_EQ(w.page, c.page) << c.tag << " " << c.params;
  }
}

// A date column appears only when DATE is given and the log has dates. A log without any keeps the
// plain list.
TEST(DispatchTag, GameListsShowDatesWhereAGameHasOne) {
  const std::string head_dated = "<th>Game</th><th>Date</th><th>Map</th>";
  const std::string head_plain = "<th>Game</th><th>Map</th>";
  struct Case {
    const char* log;
    const char* params;
    const char* tag;
    const std::string* head;
  };
  const Case cases[] = {
      {testing_support::kOspGamesLog, nullptr, "<KRV_GAMELIST DATE>", &head_dated},
      {testing_support::kOspGamesLog, nullptr, "<KRV_GAMELIST>", &head_plain},
      {testing_support::kOspGamesLog, "PLAYERID=000", "<KRV_AP_GAMES DATE>", &head_dated},
      // A log without dates: the list it was before there were any.
      {testing_support::kTwoGamesLog, nullptr, "<KRV_GAMELIST DATE>", &head_plain},
      {testing_support::kTwoGamesLog, "PLAYERID=000", "<KRV_AP_GAMES DATE>", &head_plain},
  };
  for (const Case& c : cases) {
    testing_support::SiteFixture site(c.log);
    const Written w = dispatch(site, c.params, c.tag);
    // substr(4, ...) skips the four characters of "<tr>" and compares the head cells that follow.
    EXPECT_EQ(w.page.substr(4, c.head->size()), *c.head) << c.tag;
  }
  testing_support::SiteFixture osp(testing_support::kOspGamesLog);
  const Written dated = dispatch(osp, nullptr, "<KRV_GAMELIST DATE>");
  EXPECT_NE(dated.page.find("Game 0</a></td><td align=left>2020-03-19 20:54</td>"),
            std::string::npos);
  // In a dated list, a game without a date still gets its date cell, left empty.
  EXPECT_NE(dated.page.find("Game 1</a></td><td align=left></td>"), std::string::npos);

  testing_support::SiteFixture vanilla;
  // On a log with no dates, DATE changes nothing at all, compared over the whole page.
  EXPECT_EQ(dispatch(vanilla, nullptr, "<KRV_GAMELIST DATE HEADC=#1>").page,
            dispatch(vanilla, nullptr, "<KRV_GAMELIST HEADC=#1>").page);
}

}  // namespace
