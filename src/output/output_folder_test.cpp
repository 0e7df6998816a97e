#include "output/output_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "output/stamps_ahead.h"
#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// Every file and folder under a folder, relative, sorted.
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens the folder, expecting it to open; the console of the opening in console.
std::unique_ptr<OutputFolder> open_folder(const fs::path& path, std::string* console = nullptr) {
  CaptureStderr();
  OpenedFolder opened = open_output_folder(path.c_str());
  const std::string text = GetCapturedStderr();
  if (console) *console = text;
  EXPECT_EQ(opened.how, FolderOpening::opened) << text;
  return std::move(opened.folder);
}

// Writes text into the file name of the folder, whole; the console.
std::string put(OutputFolder& folder, const std::string& name, const std::string& text) {
  CaptureStderr();
  OutputFile file = folder.begin(name);
  if (file) {
    std::fputs(text.c_str(), file.stream());
    if (!file.commit()) std::fputs(file.failure(), stderr);
  } else {
    std::fputs(file.failure(), stderr);
  }
  return GetCapturedStderr();
}

TEST(OutputFolder, IsCreatedWithItsParentsAndHoldsItsFilesAndSubfolders) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "www" / "site";
  auto folder = open_folder(out);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->path(), out.string());
  EXPECT_EQ(put(*folder, "index.html", "index"), "");
  EXPECT_EQ(put(*folder, "pix/digits/1.png", "one"), "");
  EXPECT_EQ(read_file(out / "pix" / "digits" / "1.png"), "one");
  // Until the run ends, a journal names the files new to the folder.
  EXPECT_EQ(tree(out), (std::vector<std::string>{".korvane-journal", ".korvane-lock", "index.html",
                                                 "pix", "pix/digits", "pix/digits/1.png"}));
  EXPECT_TRUE(folder->finish(true));
  EXPECT_EQ(tree(out), (std::vector<std::string>{".korvane-files", ".korvane-lock", "index.html",
                                                 "pix", "pix/digits", "pix/digits/1.png"}));
}

// One run per folder: while one holds it, another opening finds it busy and touches
// nothing; once the first is closed, the folder opens again.
TEST(OutputFolder, IsLockedWhileOpen) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  auto first = open_folder(out);
  ASSERT_TRUE(first);
  const auto before = tree(out);
  CaptureStderr();
  OpenedFolder second = open_output_folder(out.c_str());
  EXPECT_EQ(GetCapturedStderr(), "another korvane run is writing '" + out.string() + "'\n");
  EXPECT_EQ(second.how, FolderOpening::busy);
  EXPECT_FALSE(second.folder);
  EXPECT_EQ(tree(out), before);
  first.reset();
  EXPECT_TRUE(open_folder(out));
}

// Before the logs are read, a run locks the folder of an earlier run (one that holds the
// lock file) without changing anything in it; a folder that is missing or holds no lock
// file is left alone until there is a site to write.
TEST(OutputFolder, IsLockedBeforeReadingWhenAnEarlierRunMadeIt) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  CaptureStderr();
  EXPECT_EQ(lock_output_folder(out.c_str()).how, FolderOpening::absent);
  fs::create_directories(out);
  dir.write("site/robots.txt", "the admin's");
  EXPECT_EQ(lock_output_folder(out.c_str()).how, FolderOpening::absent);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(tree(out), std::vector<std::string>{"robots.txt"});

  {
    auto first = open_folder(out);
    ASSERT_TRUE(first);
    CaptureStderr();
    EXPECT_EQ(lock_output_folder(out.c_str()).how, FolderOpening::busy);
    EXPECT_EQ(GetCapturedStderr(), "another korvane run is writing '" + out.string() + "'\n");
  }
  // A killed run's temporary file stays until the run writes a file.
  dir.write("site/.index.html.korvane-tmp-AbC123", "cut short");
  const auto before = tree(out);
  CaptureStderr();
  OpenedFolder locked = lock_output_folder(out.c_str());
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(locked.how, FolderOpening::opened);
  EXPECT_EQ(tree(out), before);
  EXPECT_EQ(put(*locked.folder, "index.html", "index"), "");
  EXPECT_EQ(tree(out), (std::vector<std::string>{".korvane-journal", ".korvane-lock", "index.html",
                                                 "robots.txt"}));
}

TEST(OutputFolder, SaysWhyItCannotBeCreated) {
  testing_support::TempDir dir;
  dir.write("blocker", "a file");
  const fs::path out = dir.path() / "blocker" / "site";
  CaptureStderr();
  OpenedFolder opened = open_output_folder(out.c_str());
  const std::string console = GetCapturedStderr();
  EXPECT_EQ(opened.how, FolderOpening::failed);
  EXPECT_EQ(console.rfind("failed to create output folder '" + out.string() + "': ", 0), 0u)
      << console;
  EXPECT_EQ(console.find('\n'), console.size() - 1) << "one line";
}

// The folder itself may be a link (the admin's choice); a link inside it is never written
// through: one in place of a file is replaced, one in place of a subfolder is reported
// once and its files are skipped.
TEST(OutputFolder, NeverWritesThroughALinkInsideIt) {
  testing_support::TempDir dir;
  const fs::path real = dir.path() / "real", outside = dir.path() / "outside";
  fs::create_directories(real);
  fs::create_directories(outside);
  const std::string victim = dir.write("victim", "not to be written");
  fs::create_symlink(real, dir.path() / "site");
  fs::create_symlink(victim, real / "index.html");
  fs::create_symlink(outside, real / "pix");
  auto folder = open_folder(dir.path() / "site");
  ASSERT_TRUE(folder);
  EXPECT_EQ(put(*folder, "index.html", "index"), "");
  const std::string skipped = "skipped '" + (dir.path() / "site").string() +
                              "/pix': a symbolic link in place of a folder\n";
  CaptureStderr();
  OutputFile one = folder->begin("pix/1.png");
  OutputFile two = folder->begin("pix/2.png");
  EXPECT_EQ(GetCapturedStderr(), skipped) << "reported once";
  EXPECT_TRUE(one.skipped());
  EXPECT_FALSE(one);
  EXPECT_STREQ(one.failure(), "");
  EXPECT_TRUE(two.skipped());
  EXPECT_EQ(read_file(victim), "not to be written");
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::is_symlink(real / "index.html"));
  EXPECT_EQ(read_file(real / "index.html"), "index");
  EXPECT_FALSE(folder->stamp("pix"));
  // Its files are missing from the site: the run did not write it whole.
  CaptureStderr();
  EXPECT_FALSE(folder->finish(true));
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(OutputFolder, ANameMustStayInsideTheFolder) {
  testing_support::TempDir dir;
  auto folder = open_folder(dir.path() / "site");
  ASSERT_TRUE(folder);
  dir.write("site/page.html", "a file, no folder");
  const std::string out = (dir.path() / "site").string();
  struct Case {
    std::string name;
    std::string failure;
  };
  const Case cases[] = {
      {"../escaped.html",
       "failed to write '" + out + "/../escaped.html': not a name inside the output folder\n"},
      {"/etc/x.html",
       "failed to write '" + out + "//etc/x.html': not a name inside the output folder\n"},
      {"a//b.html",
       "failed to write '" + out + "/a//b.html': not a name inside the output folder\n"},
      {"pix/./1.png",
       "failed to write '" + out + "/pix/./1.png': not a name inside the output folder\n"},
      {"", "failed to write '" + out + "/': not a name inside the output folder\n"},
      {"page.html/x.png", "failed to write '" + out + "/page.html/x.png': Not a directory\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(put(*folder, c.name, "x"), c.failure) << c.name;
  EXPECT_FALSE(fs::exists(dir.path() / "escaped.html"));
}

// Temporary files that a killed run left are removed when the folder, or a subfolder, is
// opened; other hidden files stay.
TEST(OutputFolder, RemovesTheTemporaryFilesOfAKilledRun) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "site" / "pix");
  dir.write("site/.index.html.korvane-tmp-Ab3xY9", "half a page");
  dir.write("site/pix/.1.png.korvane-tmp-000000", "half an image");
  dir.write("site/.htaccess", "the admin's");
  dir.write("site/pix/.keep", "the admin's");
  auto folder = open_folder(dir.path() / "site");
  ASSERT_TRUE(folder);
  EXPECT_EQ(put(*folder, "pix/2.png", "two"), "");
  EXPECT_EQ(tree(dir.path() / "site"),
            (std::vector<std::string>{".htaccess", ".korvane-journal", ".korvane-lock", "pix",
                                      "pix/.keep", "pix/2.png"}));
}

// The record of a run's files: the next run that writes its whole site removes the files
// of the record it did not write or keep, and nothing else; one that does not complete
// removes nothing and keeps them recorded.
TEST(OutputFolder, RemovesTheFilesOfAnEarlierRunNoLongerInTheSite) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    for (const char* name : {"index.html", "game_000.html", "game_001.html", "pix/1.png",
                             "pix/2.png", "00_fragtimeline.png"})
      EXPECT_EQ(put(*folder, name, name), "");
    EXPECT_TRUE(folder->finish(true));
  }
  EXPECT_EQ(read_file(out / kRecordName),
            "korvane files 1\n00_fragtimeline.png\ngame_000.html\ngame_001.html\n"
            "index.html\npix/1.png\npix/2.png\n");
  dir.write("site/robots.txt", "the admin's");

  struct Run {
    std::vector<const char*> written;
    const char* kept;
    bool complete;
    std::vector<std::string> left;  // the files of the folder after the run
    std::string console;
  };
  const Run runs[] = {
      // Not complete: nothing removed, everything still recorded.
      {{"index.html"},
       nullptr,
       false,
       {"00_fragtimeline.png", "game_000.html", "game_001.html", "index.html", "pix/1.png",
        "pix/2.png", "robots.txt"},
       ""},
      // Complete: what it neither wrote nor kept goes, the admin's file stays.
      {{"index.html", "pix/1.png"},
       "00_fragtimeline.png",
       true,
       {"00_fragtimeline.png", "index.html", "pix/1.png", "robots.txt"},
       "  removed 3 files no longer in the site\n"},
  };
  for (const Run& r : runs) {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    for (const char* name : r.written)
      EXPECT_EQ(put(*folder, name, name), "");
    if (r.kept) folder->keep(r.kept);
    CaptureStderr();
    EXPECT_TRUE(folder->finish(r.complete));
    EXPECT_EQ(GetCapturedStderr(), r.console);
    std::vector<std::string> left;
    for (const std::string& name : tree(out)) {
      if (!name.starts_with(".korvane-") && name != "pix") left.push_back(name);
    }
    EXPECT_EQ(left, r.left) << (r.complete ? "complete" : "not complete");
  }
  EXPECT_EQ(read_file(out / kRecordName),
            "korvane files 1\n00_fragtimeline.png\nindex.html\npix/1.png\n");
}

// A recorded file is removed only where it is: not through a link in place of its
// subfolder, not a folder in its place, nothing when the record is not whole.
TEST(OutputFolder, RemovesRecordedFilesOnlyWhereTheyAre) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site", outside = dir.path() / "outside";
  fs::create_directories(out / "game_001.html");
  fs::create_directories(outside);
  dir.write("outside/1.png", "not the site's");
  fs::create_symlink(outside, out / "pix");
  dir.write("site/old.html", "recorded");
  dir.write("site/" + std::string(kRecordName),
            "korvane files 1\ngame_001.html\nold.html\npix/1.png\n");
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->finish(true));
  }
  EXPECT_EQ(read_file(outside / "1.png"), "not the site's");
  EXPECT_TRUE(fs::is_directory(out / "game_001.html"));
  EXPECT_FALSE(fs::exists(out / "old.html"));

  dir.write("site/kept.html", "recorded in a record cut short");
  dir.write("site/" + std::string(kRecordName), "korvane files 1\nkept.html");
  auto folder = open_folder(out);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->finish(true));
  EXPECT_TRUE(fs::exists(out / "kept.html"));
}

// Files begun with an order wait, complete, under their temporary names until they are
// put in place together, the lowest order first: a rename that fails there stops the rest,
// whose old files stay; a run that ends without putting them in place leaves the old files.
TEST(OutputFolder, PutsWaitingFilesInPlaceLowestOrderFirst) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  auto folder = open_folder(out);
  ASSERT_TRUE(folder);
  EXPECT_EQ(put(*folder, "index.html", "old index"), "");
  EXPECT_EQ(put(*folder, "game_000.html", "old game"), "");

  const auto put_waiting = [&](const char* name, const char* text, int order) {
    OutputFile file = folder->begin(name, order);
    ASSERT_TRUE(file) << name;
    std::fputs(text, file.stream());
    EXPECT_TRUE(file.commit()) << name;
    EXPECT_FALSE(file) << name << ": handed over";
  };
  put_waiting("index.html", "new index", 4);
  put_waiting("game_000.html", "new game", 2);
  put_waiting("00_00.html", "player", 1);
  put_waiting("00_01.html", "player", 1);
  EXPECT_EQ(put(*folder, "00_fragtimeline.png", "chart"), "");  // order 0: at once
  EXPECT_EQ(read_file(out / "index.html"), "old index");
  EXPECT_FALSE(fs::exists(out / "00_00.html"));
  EXPECT_EQ(read_file(out / "00_fragtimeline.png"), "chart");

  // A folder in the way of the game page: it cannot be put in place, nor the index after it.
  fs::remove(out / "game_000.html");
  fs::create_directories(out / "game_000.html" / "in the way");
  CaptureStderr();
  EXPECT_FALSE(folder->put_in_place());
  const std::string console = GetCapturedStderr();
  EXPECT_EQ(console.rfind("failed to write '" + (out / "game_000.html").string() + "': ", 0), 0u)
      << console;
  EXPECT_EQ(read_file(out / "00_00.html"), "player");
  EXPECT_EQ(read_file(out / "00_01.html"), "player");
  EXPECT_EQ(read_file(out / "index.html"), "old index");

  put_waiting("index.html", "newer index", 4);
  folder.reset();  // the run ends without putting it in place
  EXPECT_EQ(read_file(out / "index.html"), "old index");
  for (const std::string& name : tree(out))
    EXPECT_FALSE(name.find(".korvane-tmp-") != std::string::npos) << name << " was left";
}

// A file new to the folder is named in the journal before it is put in place. A run that
// ends without its record (killed) leaves the journal, whose files the next run takes as
// recorded: the next run that writes its whole site removes those it does not write again.
// The record of a run that ends holds them, and the journal goes.
TEST(OutputFolder, AJournalNamesNewFilesBeforeTheyAreInPlace) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    EXPECT_EQ(put(*folder, "index.html", "index"), "");
    EXPECT_TRUE(folder->finish(true));
  }
  EXPECT_FALSE(fs::exists(out / kJournalName));
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    EXPECT_EQ(put(*folder, "index.html", "index again"), "");
    EXPECT_EQ(put(*folder, "game_000.html", "a game"), "");
    EXPECT_EQ(put(*folder, "pix/1.png", "a digit"), "");
    EXPECT_EQ(read_file(out / kJournalName), "korvane journal 1\ngame_000.html\npix/1.png\n");
  }  // killed: no record of these files
  EXPECT_EQ(read_file(out / kRecordName), "korvane files 1\nindex.html\n");
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    EXPECT_EQ(put(*folder, "game_001.html", "another game"), "");
    EXPECT_EQ(read_file(out / kJournalName),
              "korvane journal 1\ngame_000.html\npix/1.png\ngame_001.html\n");
    CaptureStderr();
    EXPECT_TRUE(folder->finish(false));  // stopped: nothing removed, all recorded
    EXPECT_EQ(GetCapturedStderr(), "");
  }
  EXPECT_FALSE(fs::exists(out / kJournalName));
  EXPECT_EQ(read_file(out / kRecordName),
            "korvane files 1\ngame_000.html\ngame_001.html\nindex.html\npix/1.png\n");
  {
    auto folder = open_folder(out);
    ASSERT_TRUE(folder);
    EXPECT_EQ(put(*folder, "index.html", "index"), "");
    CaptureStderr();
    EXPECT_TRUE(folder->finish(true));
    EXPECT_EQ(GetCapturedStderr(), "  removed 3 files no longer in the site\n");
  }
  EXPECT_EQ(tree(out),
            (std::vector<std::string>{".korvane-files", ".korvane-lock", "index.html", "pix"}));
}

// A file whose name the journal cannot take is not put in place: its old file stays, and
// the journal's failure is the file's.
TEST(OutputFolder, AFileTheJournalCannotNameIsNotPutInPlace) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  fs::create_directories(out / kJournalName);  // a folder in the journal's way
  auto folder = open_folder(out);
  ASSERT_TRUE(folder);
  const std::string journal_failure =
      "failed to write '" + (out / kJournalName).string() + "': Is a directory\n";
  EXPECT_EQ(put(*folder, "index.html", "index"), journal_failure);
  EXPECT_FALSE(fs::exists(out / "index.html"));
  OutputFile waiting = folder->begin("game_000.html", 2);
  ASSERT_TRUE(waiting);
  std::fputs("a game", waiting.stream());
  EXPECT_TRUE(waiting.commit());
  CaptureStderr();
  EXPECT_FALSE(folder->put_in_place());
  EXPECT_EQ(GetCapturedStderr(), journal_failure);
  EXPECT_FALSE(fs::exists(out / "game_000.html"));
}

TEST(OutputFolder, StampsRegularFilesOnly) {
  testing_support::TempDir dir;
  auto folder = open_folder(dir.path() / "site");
  ASSERT_TRUE(folder);
  const std::string file = dir.write("site/a.png", "png");
  fs::create_symlink(file, dir.path() / "site" / "b.png");
  EXPECT_EQ(folder->stamp("a.png"), file_stamp(file.c_str()));
  EXPECT_FALSE(folder->stamp("b.png"));
  EXPECT_FALSE(folder->stamp("missing.png"));
}

}  // namespace

// The stamps of the site's folders change when a file is made, removed or renamed in any of
// them (on the way to a recorded file), and not when a file is written over in place; the
// stamps read ahead are those the folder gives.
TEST(OutputFolder, FolderStampsAndStampsReadAhead) {
  testing_support::TempDir dir;
  const fs::path out = dir.path() / "site";
  auto folder = open_folder(out);
  ASSERT_TRUE(folder);
  EXPECT_EQ(put(*folder, "index.html", "index"), "");
  EXPECT_EQ(put(*folder, "pix/digits/1.png", "one"), "");
  ASSERT_TRUE(folder->finish(true));
  const auto stamped = [&] {
    const std::optional<std::vector<FolderStamp>> stamps = folder->folder_stamps();
    EXPECT_TRUE(stamps);
    EXPECT_EQ(stamps->size(), 3u);  // the folder, pix and pix/digits
    return stamps.value_or(std::vector<FolderStamp>{});
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"made", [&] { std::ofstream(out / "pix" / "digits" / "2.png") << "two"; }},
      {"removed", [&] { fs::remove(out / "index.html"); }},
      {"renamed", [&] { fs::rename(out / "pix" / "digits" / "1.png", out / "pix" / "1.png"); }},
  };
  for (const auto& [what, change] : changes) {
    const std::vector<FolderStamp> stamps = stamped();
    EXPECT_TRUE(folder->has_stamps(stamps)) << what;
    std::ofstream(out / "pix" / "digits" / "1.png", std::ios::app) << "written over";
    EXPECT_TRUE(folder->has_stamps(stamps)) << what;
    // Past the clock's tick that stamped the folders (a change within it leaves them).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    change();
    EXPECT_FALSE(folder->has_stamps(stamps)) << what;
  }

  fs::create_symlink("index.html", out / "link.html");
  const std::vector<std::string> names = {"pix/1.png", "pix/digits/2.png", "index.html",
                                          "link.html", "pix"};
  const StampsAhead ahead(*folder, names);
  ASSERT_EQ(ahead.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ahead.name(i), names[i]);
    EXPECT_EQ(ahead.stamp(i), folder->stamp(names[i])) << names[i];
  }
  EXPECT_TRUE(ahead.stamp(0));
  EXPECT_FALSE(ahead.stamp(2));  // removed
  EXPECT_FALSE(ahead.stamp(3));  // a link
  EXPECT_FALSE(ahead.stamp(4));  // a folder
}
