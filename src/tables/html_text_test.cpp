#include "tables/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/mem_output.h"

namespace {

using testing_support::html_of;

TEST(PlainName, ColourCodesGoAndMarkupIsEscaped) {
  struct Case {
    const char* name;
    const char* html;
  };
  const Case cases[] = {
      {"Anarki", "Anarki"},
      {"^1Red^7Man", "RedMan"},
      {"^^12", "^2"},    // the first caret is text, "^1" a code
      {"a^b^", "a^b^"},  // a caret without a digit is text, also at the end
      {"<b>\"Q&A\"</b>", "&lt;b&gt;&quot;Q&amp;A&quot;&lt;/b&gt;"},
      {"Big Bob ^9", "Big Bob "},
      {"J\xc3\xb6rg/\\", "J\xc3\xb6rg/\\"},  // UTF-8 as it is
      {"J\xf6rg", "J\xc3\xb6rg"},               // Latin-1 as UTF-8
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(html_of([&](std::FILE* out) { write_plain_name(out, c.name); }), c.html) << c.name;
  EXPECT_EQ(html_of([](std::FILE* out) { write_plain_name(out, nullptr); }), "");
}

}  // namespace
