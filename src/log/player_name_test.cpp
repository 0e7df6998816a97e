#include "log/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kWhite = "<font color=\"#FFFFFF\">";
const std::string kSwitchWhite = "</font><font color=\"#FFFFFF\">";
const std::string kSwitchRed = "</font><font color=\"#FF0000\">";

std::string rendered(const char* name, bool fun_colors) {
  return render_name(name, fun_colors);
}

TEST(RenderName, ColourCodesWithFunColorsOnAndOff) {
  struct Case {
    const char* name;
    std::string on, off;
  };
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

TEST(RenderName, SharedBufferIsOverwritten) {
  const char* first = render_name("first", true);
  const char* second = render_name("two", true);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "two");
}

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
}

}  // namespace
