/*
 * Checks the palette through its hex text: the defaults and out-of-range indices, a colour file's
 * overrides with its skipped lines and the progress line on stderr, a missing file that leaves the
 * palette unchanged, and the cap at 256 entries.
 */
#include "charts/palette.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(Palette, Defaults) {
  auto p = palette_new();
  struct Case {
    int index;
    const char* hex;
  };
  // Entry 17 lies past the default table and is 0, while -1 and 256 fail the range check; all
  // three give "000000".
  const Case cases[] = {{0, "000000"},  {1, "ff0000"},  {7, "ffffff"},  {16, "646480"},
                        {17, "000000"}, {-1, "000000"}, {256, "000000"}};
  for (const Case& c : cases)
    EXPECT_STREQ(palette_hex(*p, c.index), c.hex) << c.index;
}

TEST(Palette, ColourFileOverridesFromEntryZero) {
  testing_support::TempDir dir;
  // Only "255 255 255" and "0x10 -1 300 extra" give entries, so the count is 2: "12 34" has two
  // numbers, and the comment lines, the blank line and the tabbed line give none.
  std::string path = dir.write("colors.txt",
                               "# my colours\n"
                               "\n"
                               "255 255 255\n"
                               "12 34\n"
                               "   # indented comment\n"
                               "0x10 -1 300 extra\n"
                               "1\t2\t3\n");
  auto p = palette_new();
  CaptureStderr();
  EXPECT_TRUE(palette_load(*p, path.c_str()));
  EXPECT_EQ(GetCapturedStderr(), "  loaded 2 palette-entries from " + path + "\n");
  EXPECT_STREQ(palette_hex(*p, 0), "ffffff");
  // 0x10 is 16, giving "10"; -1 & 0xff gives "ff"; 300 & 0xff is 44, giving "2c". The text after
  // the third number is ignored.
  EXPECT_STREQ(palette_hex(*p, 1), "10ff2c");
  EXPECT_STREQ(palette_hex(*p, 2), "00ff00") << "the tabbed line gave no entry";
  // Only entries 0 and 1 were overwritten, so entry 16 keeps its default.
  EXPECT_STREQ(palette_hex(*p, 16), "646480");

  auto untouched = palette_new();
  CaptureStderr();
  EXPECT_FALSE(palette_load(*untouched, (dir.path() / "none.txt").c_str()));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_STREQ(palette_hex(*untouched, 1), "ff0000");
}

TEST(Palette, LinesPastThe256thEntryAreIgnored) {
  testing_support::TempDir dir;
  std::string content;
  for (int i = 0; i < 300; ++i)
    content += std::to_string(i) + " 0 0\n";
  std::string path = dir.write("colors.txt", content);
  auto p = palette_new();
  CaptureStderr();
  EXPECT_TRUE(palette_load(*p, path.c_str()));
  EXPECT_EQ(GetCapturedStderr(), "  loaded 256 palette-entries from " + path + "\n");
  EXPECT_STREQ(palette_hex(*p, 255), "ff0000");
}

}  // namespace
