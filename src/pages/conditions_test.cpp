/*
 * Drives evaluate_condition against the page contexts of a site fixture. Each case builds a KRV_IF
 * or KRV_ENDIF tag and evaluates it while capturing stderr, then checks three things: the returned
 * output flag, the condition word left in the state, and the printed message. The cases cover
 * which words each kind of page decides, words a page cannot decide, awards over an empty log,
 * ENDIF word matching and the 127-character cut.
 */
#include "pages/conditions.h"

#include <gtest/gtest.h>

#include "testing/site_fixture.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

struct Outcome {
  bool enabled;
  std::string word;     // condition_word afterwards
  std::string console;  // what was printed
};

// state is taken by value, so each call starts from the state the test passes, or the default. The
// tag is copied because evaluate_condition cuts it after its word.
Outcome evaluate(testing_support::SiteFixture& site, const char* params, std::string tag,
                 ConditionState state = {}) {
  PageContext context = site.context(nullptr, params);
  CaptureStderr();
  const bool enabled = evaluate_condition(tag, state, context);
  return {enabled, state.condition_word, GetCapturedStderr()};
}

TEST(EvaluateCondition, EveryConditionWordOnThePagesThatKnowIt) {
  testing_support::SiteFixture site;  // game 0 capture the flag, game 1 deathmatch
  struct Case {
    const char* params;
    const char* word;
    bool holds;
  };
  // Names are matched as substrings of the word, so a word that holds several names counts as
  // known once any of them is tested. It holds when any of them holds: on game 1, CTF is false and
  // SINGLEGAME is true.
  const Case cases[] = {
      {"GAMEID=0000", "SG_CTF", true},
      {"GAMEID=0000", "SG_TEAMGAME", true},
      {"GAMEID=0000", "SG_TEAMDEATHMATCH", false},
      {"GAMEID=0000", "SG_SINGLEGAME", false},
      {"GAMEID=0000", "SG_SUICIDE", true},
      {"GAMEID=0001", "SG_CTF", false},
      {"GAMEID=0001", "SG_TEAMGAME", false},
      {"GAMEID=0001", "SG_SINGLEGAME", true},
      {"GAMEID=0001", "SG_SUICIDE", false},
      {"<GAMEID=0000 PLAYERID=002>", "SP_SUICIDE", true},
      {"<GAMEID=0000 PLAYERID=000>", "SP_SUICIDE", false},
      {"<GAMEID=0000 PLAYERID=000>", "SP_TEAMKILL", false},
      // Over all games: Amy (0) has the most frags, Bob (1) the most deaths, Cid (2) the
      // only suicide.
      {"PLAYERID=000", "AP_FRAGMASTER", true},
      {"PLAYERID=001", "AP_FRAGMASTER", false},
      {"PLAYERID=001", "AG_EASYPREY", true},
      {"PLAYERID=002", "AP_FOOL", true},
      {"PLAYERID=000", "AP_FOOL", false},
      // On a game's player page the AP words compare the position in the game.
      {"<GAMEID=0001 PLAYERID=000>", "AP_FRAGMASTER", true},
      // A word with two names holds when either holds.
      {"GAMEID=0001", "SG_CTF_OR_SG_SINGLEGAME", true},
  };
  for (const Case& c : cases) {
    const std::string tag = std::string("<KRV_IF ") + c.word + ">";
    const Outcome o = evaluate(site, c.params, tag);
    EXPECT_EQ(o.enabled, c.holds) << c.params << " " << c.word;
    // A word that fails stays in the state for the matching KRV_ENDIF to compare against; a word
    // that holds leaves the state empty.
    EXPECT_EQ(o.word, c.holds ? "" : c.word) << c.params << " " << c.word;
    EXPECT_EQ(o.console, "") << c.params << " " << c.word;
  }
}

TEST(EvaluateCondition, DatesAndWeaponStats) {
  // Game 0 of the OSP fixture has a date and figures for Amy (0) and Bob (1), not for Cid
  // (2); game 1 is a vanilla game.
  testing_support::SiteFixture site(testing_support::kOspGamesLog);
  struct Case {
    const char* params;
    const char* word;
    bool holds;
  };
  const Case cases[] = {
      {"GAMEID=0000", "SG_DATED", true},
      {"GAMEID=0001", "SG_DATED", false},
      {"<GAMEID=0000 PLAYERID=002>", "SG_DATED", true},
      {"GAMEID=0000", "SG_WEAPONSTATS", true},
      {"GAMEID=0001", "SG_WEAPONSTATS", false},
      {"<GAMEID=0000 PLAYERID=000>", "SP_WEAPONSTATS", true},
      {"<GAMEID=0000 PLAYERID=002>", "SP_WEAPONSTATS", false},
      {"PLAYERID=000", "AP_WEAPONSTATS", true},   // Amy
      {"PLAYERID=003", "AP_WEAPONSTATS", false},  // Dan, of the vanilla game only
  };
  for (const Case& c : cases) {
    const Outcome o = evaluate(site, c.params, std::string("<KRV_IF ") + c.word + ">");
    EXPECT_EQ(o.enabled, c.holds) << c.params << " " << c.word;
    EXPECT_EQ(o.console, "") << c.params << " " << c.word;
  }
  // On a player-in-game page there is no all-games player to ask.
  const Outcome in_game = evaluate(site, "<GAMEID=0000 PLAYERID=000>", "<KRV_IF AP_WEAPONSTATS>");
  EXPECT_TRUE(in_game.enabled);
  EXPECT_EQ(in_game.console, "Unknown tag : <KRV_IF AP_WEAPONSTATS (game:0, player:0)\n");
}

TEST(EvaluateCondition, AWordThisPageCannotDecideIsWrittenWithAMessage) {
  testing_support::SiteFixture site;
  struct Case {
    const char* params;
    const char* tag;
    const char* console;
  };
  // Runs of spaces before the word are skipped, and anything after the word is cut. In "<KRV_IF>"
  // there is no space, so the word starts at the tag's end and is empty; nothing is cut, and the
  // message keeps the '>'.
  const Case cases[] = {
      {nullptr, "<KRV_IF SG_CTF>", "Unknown tag : <KRV_IF SG_CTF (game:-1, player:-1)\n"},
      {nullptr, "<KRV_IF  SG_CTF  trailing>",
       "Unknown tag : <KRV_IF  SG_CTF (game:-1, player:-1)\n"},
      {"GAMEID=0000", "<KRV_IF NOTHING>", "Unknown tag : <KRV_IF NOTHING (game:0, player:-1)\n"},
      {"GAMEID=0000", "<KRV_IF>", "Unknown tag : <KRV_IF> (game:0, player:-1)\n"},
      {"GAMEID=0000", "<KRV_IF SP_SUICIDE>",
       "Unknown tag : <KRV_IF SP_SUICIDE (game:0, player:-1)\n"},
      // A game number past the list counts as absent.
      {"GAMEID=0009", "<KRV_IF SG_CTF>", "Unknown tag : <KRV_IF SG_CTF (game:9, player:-1)\n"},
      {"<GAMEID=0000 PLAYERID=050>", "<KRV_IF SP_SUICIDE>",
       "Unknown tag : <KRV_IF SP_SUICIDE (game:0, player:50)\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = evaluate(site, c.params, c.tag);
    // An unknown word never suppresses output, and it stores no word for an ENDIF to match.
    EXPECT_TRUE(o.enabled) << c.tag;
    EXPECT_EQ(o.word, "") << c.tag;
    EXPECT_EQ(o.console, c.console) << c.tag;
  }
}

// With an empty log the page's player wins no award, so the word is known but false: output stops,
// and the word is kept.
TEST(EvaluateCondition, AwardsOverNoPlayersHaveNoWinner) {
  testing_support::SiteFixture site("");
  const Outcome o = evaluate(site, "PLAYERID=000", "<KRV_IF AP_FRAGMASTER>");
  EXPECT_FALSE(o.enabled);
  EXPECT_EQ(o.word, "AP_FRAGMASTER");
  EXPECT_EQ(o.console, "");
}

TEST(EvaluateCondition, OnlyTheEndifWithTheSameWordEndsASuppressedSection) {
  testing_support::SiteFixture site;
  ConditionState suppressed{false, "SG_CTF"};
  // Each call starts from the same copied state. An ENDIF compares its whole word with the stored
  // one, unlike the substring test of KRV_IF, so a different word, an empty word, and SG_CTFX all
  // leave output off.
  EXPECT_FALSE(evaluate(site, nullptr, "<KRV_ENDIF SG_TEAMGAME>", suppressed).enabled);
  EXPECT_FALSE(evaluate(site, nullptr, "<KRV_ENDIF>", suppressed).enabled);
  EXPECT_FALSE(evaluate(site, nullptr, "<KRV_ENDIF SG_CTFX>", suppressed).enabled);
  const Outcome o = evaluate(site, nullptr, "<KRV_ENDIF SG_CTF>", suppressed);
  EXPECT_TRUE(o.enabled);
  EXPECT_EQ(o.word, "");
}

TEST(EvaluateCondition, LongWordsAreCutTo127CharactersOnBothSides) {
  testing_support::SiteFixture site;
  // This word is 206 characters long. Cut to 127 it still contains SG_CTF, so it is known, and
  // false on game 1, a deathmatch.
  const std::string word = "SG_CTF" + std::string(200, 'x');
  const Outcome o = evaluate(site, "GAMEID=0001", "<KRV_IF " + word + ">");
  EXPECT_FALSE(o.enabled);
  EXPECT_EQ(o.word, word.substr(0, 127));
  ConditionState state{false, o.word};
  // The ENDIF's word is cut to the same 127 characters, so it equals the stored word and ends the
  // section.
  EXPECT_TRUE(evaluate(site, nullptr, "<KRV_ENDIF " + word + ">", state).enabled);
}

}  // namespace
