/*
 * Tests of render_name with fun colours on and off, of how name bytes become UTF-8 or Latin-1
 * characters, of the per-thread result buffer and of how names whose display text is too long are
 * cut.
 */
#include "log/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kWhite = "<font color=\"#FFFFFF\">";
const std::string kSwitchWhite = "</font><font color=\"#FFFFFF\">";
const std::string kSwitchRed = "</font><font color=\"#FF0000\">";

// Copies the result into a string before the next call overwrites the shared buffer.
std::string rendered(const char* name, bool fun_colors) {
  return render_name(name, fun_colors);
}

TEST(RenderName, ColourCodesWithFunColorsOnAndOff) {
  struct Case {
    const char* name;
    std::string on, off;
  };
  // A name without a caret gets no font element. Without a leading code the text opens in white,
  // and its first character switches to white again, since no colour counts as open. Digits above
  // 7 act as white at the start and are ignored elsewhere, so C in A^1B^9C stays red. A caret
  // without a digit stays when colours are on; when they are off it is dropped with its next
  // character.
  const Case cases[] = {
      {"Player", "Player", "Player"},
      {"^1Red^7Man", "<font color=\"#FF0000\">Red" + kSwitchWhite + "Man</font>", "RedMan"},
      {"Bob^3", kWhite + kSwitchWhite + "Bob</font>", "Bob"},
      {"^9X", kWhite + "X</font>", "X"},
      {"A^1B^9C", kWhite + kSwitchWhite + "A" + kSwitchRed + "BC</font>", "ABC"},
      {"a^b", kWhite + kSwitchWhite + "a^b</font>", "a"},
      {"<Bob>", "&laquo;Bob&raquo;", "&laquo;Bob&raquo;"},
      {"^1<a & \"b\">", "<font color=\"#FF0000\">&laquo;a & \"b\"&raquo;</font>",
       "&laquo;a & \"b\"&raquo;"},
      {"x^", kWhite + kSwitchWhite + "x^</font>", "x"},
      {"", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const char* label = c.name ? c.name : "(null)";
    EXPECT_EQ(rendered(c.name, true), c.on) << label;
    EXPECT_EQ(rendered(c.name, false), c.off) << label;
  }
}

// A name is shown as UTF-8: as it is when its bytes are valid UTF-8, and otherwise each of
// its bytes as the Latin-1 character it stands for, so that the pages (UTF-8) show what the
// player's game showed.
TEST(RenderName, BytesFrom128UpAreShownAsUtf8OrLatin1) {
  struct Case {
    const char* what;
    const char* name;
    std::string on, off;
  };
  // Latin-1 bytes become two bytes each: 0xF6 gives 0xC0|3 and 0x80|0x36, that is 0xC3 0xB6. One
  // invalid byte converts the whole name, valid pairs included. 0xC0 never starts a character, and
  // 0xED followed by 0xA0 is a surrogate, so both are converted too.
  const Case cases[] = {
      {"UTF-8", "J\xc3\xb6rg", "J\xc3\xb6rg", "J\xc3\xb6rg"},
      {"four bytes", "\xf0\x9f\x99\x82!", "\xf0\x9f\x99\x82!", "\xf0\x9f\x99\x82!"},
      {"Latin-1", "J\xf6rg", "J\xc3\xb6rg", "J\xc3\xb6rg"},
      {"not UTF-8 as a whole", "\xc3\xb6 \xff", "\xc3\x83\xc2\xb6 \xc3\xbf",
       "\xc3\x83\xc2\xb6 \xc3\xbf"},
      {"a sequence cut short", "ab\xc3", "ab\xc3\x83", "ab\xc3\x83"},
      {"an overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf", "\xc3\x80\xc2\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80",
       "\xc3\xad\xc2\xa0\xc2\x80"},
      // A code drops the whole character after it with fun colours off.
      {"a code before a character of two bytes", "^\xc3\xb6x^1\xc3\xa4",
       kWhite + kSwitchWhite + "^\xc3\xb6x" + kSwitchRed + "\xc3\xa4</font>", "x\xc3\xa4"},
      {"slashes", "a/b\\c", "a/b\\c", "a/b\\c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rendered(c.name, true), c.on) << c.what;
    EXPECT_EQ(rendered(c.name, false), c.off) << c.what;
  }
}

TEST(RenderName, SharedBufferIsOverwritten) {
  const char* first = render_name("first", true);
  const char* second = render_name("two", true);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "two");
}

// 3000 brackets would need 21000 bytes; the 585 that fit make 4095 bytes, and the cut never splits
// an entity.
TEST(RenderName, LongNamesAreCutToAWholeBeginning) {
  std::string brackets(3000, '<');
  std::string text = render_name(brackets.c_str(), true);
  EXPECT_LT(text.size(), 4096u);
  EXPECT_EQ(text.size() % 7, 0u) << "no entity is cut";

  std::string coloured;
  for (int i = 0; i < 1000; ++i) {
    coloured += '^';
    coloured += std::to_string(i % 7);
    coloured += 'x';
  }
  text = render_name(coloured.c_str(), true);
  EXPECT_LT(text.size(), 4096u);
  EXPECT_EQ(text.substr(text.size() - 8), "x</font>");

  // A name of characters of two bytes is cut between characters, in UTF-8 and in Latin-1.
  std::string utf8;
  // 2048 characters of two bytes would make 4096 bytes, which does not fit, so 2047 are kept.
  for (int i = 0; i < 2500; ++i)
    utf8 += "\xc3\xb6";
  text = render_name(utf8.c_str(), true);
  EXPECT_EQ(text.size(), 4094u);
  EXPECT_EQ(text, utf8.substr(0, 4094));
  const std::string latin1(3000, '\xf6');
  text = render_name(latin1.c_str(), true);
  EXPECT_EQ(text, utf8.substr(0, 4094));
}

}  // namespace
