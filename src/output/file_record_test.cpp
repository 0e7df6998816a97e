/*
 * Checks that record text and name sets convert both ways, that any flaw makes a record name
 * nothing while a journal keeps its whole lines inside the folder, and which names count as inside
 * and recordable.
 */
#include "output/file_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(FileRecord, TextAndNamesGoBothWays) {
  // FileNames is a sorted set, so the text lists names in byte order: "all_A~20B.html" first,
  // "pix/1.png" last.
  const FileNames names = {"index.html", "game_000.html", "pix/1.png", "all_A~20B.html"};
  const std::string text = file_record_text(names);
  EXPECT_EQ(text,
            "korvane files 1\n"
            "all_A~20B.html\n"
            "game_000.html\n"
            "index.html\n"
            "pix/1.png\n");
  EXPECT_EQ(parse_file_record(text), names);
  // A record with its first line alone is an empty set, not none: no files differs from an
  // unreadable record.
  EXPECT_EQ(parse_file_record("korvane files 1\n"), FileNames{});
}

// A record that is not whole and well formed names nothing: a run then removes nothing.
TEST(FileRecord, ARecordNotWholeNamesNothing) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"another version", "korvane files 2\nindex.html\n"},
      {"a cut last line", "korvane files 1\nindex.html\ngame_0"},
      {"a name outside the folder", "korvane files 1\n../etc/passwd\n"},
      {"an absolute name", "korvane files 1\n/etc/passwd\n"},
      {"an empty line", "korvane files 1\n\nindex.html\n"},
      {"a name with an empty part", "korvane files 1\npix//1.png\n"},
      {"a name with a dot part", "korvane files 1\npix/./1.png\n"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(parse_file_record(c.text)) << c.what;
}

// A journal is written a few lines at a time and may be cut by a killed run: the whole
// lines that name files inside the folder count, the rest is left out.
TEST(FileRecord, AJournalNamesItsWholeLinesInsideTheFolder) {
  const FileNames names = {"game_000.html", "pix/1.png"};
  EXPECT_EQ(journal_lines(names), "game_000.html\npix/1.png\n");
  // The header followed by journal_lines makes a whole journal that reads back to the same names.
  EXPECT_EQ(parse_journal(std::string(kJournalHeader) + journal_lines(names)), names);
  struct Case {
    const char* what;
    const char* text;
    std::optional<FileNames> names;
  };
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"another kind of file", "korvane files 1\nindex.html\n", std::nullopt},
      {"its first line alone", "korvane journal 1\n", FileNames{}},
      {"a cut last line", "korvane journal 1\nindex.html\ngame_0", FileNames{"index.html"}},
      {"names outside the folder",
       "korvane journal 1\n../etc/passwd\n/etc/passwd\n\npix//1.png\nindex.html\n",
       FileNames{"index.html"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_journal(c.text), c.names) << c.what;
}

TEST(FileRecord, NamesInsideTheFolderOnly) {
  struct Case {
    const char* name;
    bool inside;
    bool recordable;
  };
  // ".htaccess" and "..x.html" are inside, since only whole parts "." and ".." are refused;
  // "a\nb.html" is inside but not recordable.
  const Case cases[] = {
      {"index.html", true, true}, {"pix/1.png", true, true},   {".htaccess", true, true},
      {"..x.html", true, true},   {"a\nb.html", true, false},  {"", false, false},
      {"..", false, false},       {"../x.html", false, false}, {"/x.html", false, false},
      {"pix/", false, false},     {"pix/../x", false, false},  {"./x.html", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_inside_name(c.name), c.inside) << c.name;
    EXPECT_EQ(is_recordable(c.name), c.recordable) << c.name;
  }
}

}  // namespace
