/*
 * Tests of loading the map-name list from a file and of looking names up in it, checking both the
 * lookups and the exact text each refused line writes to standard error. Since the lists are
 * process-wide, each test ends with map_names_free so that the next one starts empty.
 */
#include "log/map_names.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Writes content as maps.txt in a fresh temporary directory, loads it while stderr is captured and
// returns what was written there; the load itself is expected to succeed.
std::string load(const std::string& content) {
  testing_support::TempDir dir;
  std::string path = dir.write("maps.txt", content);
  CaptureStderr();
  EXPECT_TRUE(map_names_load(path.c_str()));
  return GetCapturedStderr();
}

TEST(MapNames, QuotedFieldsAndLookups) {
  std::string console = load(
      "# comment\n"
      "\"arena17\" \"Upper Yard\"\n"
      "\"q3dm17\" \"The Longest Yard\" trailing words\n"
      "\"ARENA17\" \"Second\"\n"
      "\"x\" \"Tiny key\"\n"
      "\"ab\" \"y\"\n"
      "map \"arena1\" \"North Gate\"\n"
      "\"tab\"\t\"Split\"\n"
      "\"acc\" \"Caf\xe9 Noir\"\n"
      "\"only\"\n");
  const std::string null_ptr = "  tools/zel_string : shiftLeft : NULL-Ptr\n";
  const std::string refused = "  MAPNAME_LOADER: cant parse line : ";
  // Three entries load: arena17 in both spellings, and q3dm17, whose trailing words after the long
  // name do not stop the line from loading.
  EXPECT_EQ(console, refused + "\"x\" \"Tiny key\"\n" +        // one-character key
                         refused + " \"y\"\n" +                // one-character long name
                         refused + "na1\" \"North Gate\"\n" +  // the shortening cuts the key
                         null_ptr + refused + "\n" +           // "tab", split by the tab
                         null_ptr + refused + "\n" +           // "Split"
                         refused + " \"Caf\n" +                // split by the byte 233
                         refused + "Noir\"\n" +                // its rest
                         null_ptr + refused + "\n" +           // a line holding only the key
                         "loaded 3 map-names\n");
  // The duplicate key in other case does not replace the first entry: lookups ignore case and
  // return the first match.
  EXPECT_STREQ(map_long_name("ARENA17"), "Upper Yard");
  EXPECT_STREQ(map_long_name("q3dm17"), "The Longest Yard");
  EXPECT_STREQ(map_long_name("tab"), "tab");
  const char* unknown = "q3dm1";
  // A name with no entry comes back as the same pointer, not a copy.
  EXPECT_EQ(map_long_name(unknown), unknown);
  EXPECT_EQ(map_long_name(nullptr), nullptr);
  map_names_free();
}

TEST(MapNames, MissingFileLeavesTheListEmpty) {
  testing_support::TempDir dir;
  CaptureStderr();
  EXPECT_FALSE(map_names_load((dir.path() / "maps.txt").c_str()));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_STREQ(map_long_name("arena1"), "arena1");
  map_names_free();
}

TEST(MapNames, BundledListNamesTheStockMaps) {
  std::string path = std::string(KORVANE_SOURCE_DIR) + "/maps.txt";
  CaptureStderr();
  ASSERT_TRUE(map_names_load(path.c_str()));
  std::string console = GetCapturedStderr();
  EXPECT_EQ(console.find("cant parse"), std::string::npos) << console;
  EXPECT_STREQ(map_long_name("q3dm17"), "The Longest Yard");
  EXPECT_STREQ(map_long_name("Q3CTF1"), "Dueling Keeps");
  map_names_free();
}

}  // namespace
