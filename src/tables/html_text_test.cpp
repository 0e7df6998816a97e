#include "tables/html_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/file_handle.h"

namespace {

std::string rep(char c, size_t n) {
  return std::string(n, c);
}

TEST(PlayerPageName, EncodesEveryByteOutsideTheSafeSet) {
  struct Case {
    std::string name;
    std::string page;
  };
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
  for (const Case& c : cases)
    EXPECT_EQ(player_page_name(c.name), c.page)
        << "name of " << c.name.size() << " bytes: " << c.name;
}

// Names a player could choose to break out of a link or out of the output folder.
std::vector<std::string> hostile_names() {
  std::vector<std::string> names = {"",           " ",       "\"",        "\"><script>x</script>",
                                    "<",          "~",       "%",         "%2e%2e",
                                    "#",          "?",       ".",         "..",
                                    "../..",      "a/b",     "a\\b",      "Amy",
                                    "amy",        "Big Bob", "Big~20Bob", rep('x', 302),
                                    rep('~', 120)};
  std::string shared = rep('q', 200);
  names.push_back(shared + "one");
  names.push_back(shared + "two");
  names.push_back(rep(' ', 300) + "a");
  names.push_back(rep(' ', 300) + "b");
  return names;
}

TEST(PlayerPageName, HostileNamesGiveDistinctShortSafeFileNames) {
  std::set<std::string> pages;
  for (const std::string& name : hostile_names()) {
    std::string page = player_page_name(name);
    SCOPED_TRACE("name: " + name);
    EXPECT_LE(page.size(), 255u);
    EXPECT_EQ(page.rfind("all_", 0), 0u);
    EXPECT_TRUE(page.ends_with(".html"));
    for (char c : page) {
      bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == '~';
      EXPECT_TRUE(safe) << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in "
                        << page;
    }
    EXPECT_TRUE(pages.insert(page).second) << "page name used twice: " << page;
  }
}

TEST(PlayerPageName, PagesOfHostileNamesAreWrittenInsideTheFolder) {
  std::string folder_template = (std::filesystem::temp_directory_path() / "korvane_pages_XXXXXX");
  ASSERT_NE(mkdtemp(folder_template.data()), nullptr);
  std::filesystem::path folder = folder_template;

  std::vector<std::string> names = hostile_names();
  for (const std::string& name : names) {
    std::string path = folder.string() + "/" + player_page_name(name);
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

}  // namespace
