#include "output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/fatal_error.h"
#include "testing/file_limit.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A committed file holds exactly the bytes written, whatever it held before, and nothing
// else is left in its folder.
TEST(OutputFile, ACommittedFileHoldsExactlyWhatWasWritten) {
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
    const char* written;
  };
  const Case cases[] = {
      {"new file", nullptr, "page"},
      {"longer before", "an old page that was longer", "page"},
      {"shorter before", "old", "a new page"},
      {"same length", "old page", "new page"},
      {"nothing written", "old page", ""},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "page.html").string();
    if (c.before) dir.write("page.html", c.before);
    OutputFile out = begin_output_file(path.c_str());
    ASSERT_TRUE(out) << c.name << ": " << out.failure();
    std::fputs(c.written, out.stream());
    if (c.before) {
      EXPECT_EQ(read_file(path), c.before) << c.name << ": the old file until the end";
    }
    std::optional<FileStamp> stamp;
    EXPECT_TRUE(out.commit(&stamp)) << c.name;
    EXPECT_EQ(read_file(path), c.written) << c.name;
    EXPECT_EQ(stamp, file_stamp(path.c_str())) << c.name;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"}) << c.name;
    EXPECT_STREQ(out.failure(), "") << c.name;
  }
}

// A file written with the bytes it holds is left as it is: not written, not renamed, its
// time kept (a re-run over an unchanged site touches nothing, which also spares rsync and
// web caches). Any difference, in the middle or at either end, replaces it whole.
TEST(OutputFile, AFileWrittenWithTheBytesItHoldsIsLeftUntouched) {
  const std::string old_bytes = "<html>" + std::string(300000, 'p') + "</html>";
  struct Case {
    const char* what;
    std::string written;
    bool untouched;
  };
  std::string middle = old_bytes;
  middle[150000] = 'q';
  const Case cases[] = {
      {"the same bytes", old_bytes, true},
      {"one byte other in the middle", middle, false},
      {"shorter: the start of the old bytes", old_bytes.substr(0, 200000), false},
      {"longer: the old bytes and more", old_bytes + "more", false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const std::string path = dir.write("page.html", old_bytes);
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::optional<FileStamp> before = file_stamp(path.c_str());
    struct stat old_info;
    ASSERT_EQ(stat(path.c_str(), &old_info), 0);

    OutputFile out = begin_output_file(path.c_str());
    ASSERT_TRUE(out) << c.what;
    // Written in pieces, as a page is.
    for (size_t at = 0; at < c.written.size(); at += 70000)
      std::fwrite(c.written.data() + at, 1, std::min<size_t>(70000, c.written.size() - at),
                  out.stream());
    std::optional<FileStamp> stamp;
    ASSERT_TRUE(out.commit(&stamp)) << c.what;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(read_file(path) == c.written) << c.what;
    EXPECT_EQ(stamp, file_stamp(path.c_str())) << c.what;
    EXPECT_EQ(file_stamp(path.c_str()) == before, c.untouched) << c.what;
    EXPECT_EQ(info.st_ino == old_info.st_ino, c.untouched) << c.what << ": the same file";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"}) << c.what;
  }
}

// Dropped, or never committed: the old file stays, and the temporary file goes.
TEST(OutputFile, AFileNotCommittedLeavesTheOldOne) {
  testing_support::TempDir dir;
  const std::string path = dir.write("page.html", "old page");
  {
    OutputFile out = begin_output_file(path.c_str());
    std::fputs("new bytes, never complete", out.stream());
    std::fflush(out.stream());
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "the temporary file beside the page";
    EXPECT_TRUE(is_temporary_name(names_in(dir.path())[0])) << names_in(dir.path())[0];
  }
  EXPECT_EQ(read_file(path), "old page");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});

  OutputFile out = begin_output_file(path.c_str());
  std::fputs("new", out.stream());
  out.discard();
  EXPECT_FALSE(out);
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(read_file(path), "old page");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});
}

TEST(OutputFile, ANewFileHasTheModeOfFopenAndAReplacedOneKeepsItsMode) {
  testing_support::TempDir dir;
  const mode_t mask = umask(0);
  umask(mask);
  const std::string made = (dir.path() / "new.html").string();
  OutputFile out = begin_output_file(made.c_str());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(fs::status(made).permissions(), static_cast<fs::perms>(0666 & ~mask));

  const std::string kept = dir.write("kept.html", "old");
  fs::permissions(kept, static_cast<fs::perms>(0640));
  OutputFile again = begin_output_file(kept.c_str());
  ASSERT_TRUE(again.commit());
  EXPECT_EQ(fs::status(kept).permissions(), static_cast<fs::perms>(0640));
}

// A symbolic link in place of the file is replaced by the file; its target is untouched.
TEST(OutputFile, ALinkInPlaceOfTheFileIsReplacedNotWrittenThrough) {
  testing_support::TempDir dir;
  const std::string victim = dir.write("victim", "not to be written");
  const std::string path = (dir.path() / "index.html").string();
  fs::create_symlink(victim, path);
  OutputFile out = begin_output_file(path.c_str());
  std::fputs("page", out.stream());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(victim), "not to be written");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(read_file(path), "page");
}

TEST(OutputFile, AFileThatCannotBeBegunSaysWhy) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "folder");
  struct Case {
    std::string path;
    std::string failure;
  };
  const std::string missing = (dir.path() / "missing" / "x.html").string();
  const std::string folder = (dir.path() / "folder").string();
  const Case cases[] = {
      {missing, "failed to write '" + missing + "': No such file or directory\n"},
      {folder, "failed to write '" + folder + "': Is a directory\n"},
  };
  for (const Case& c : cases) {
    OutputFile out = begin_output_file(c.path.c_str());
    EXPECT_FALSE(out) << c.path;
    EXPECT_EQ(out.stream(), nullptr) << c.path;
    EXPECT_EQ(out.failure(), c.failure);
    EXPECT_FALSE(out.commit()) << c.path;
  }
}

// A write that fails (here: past the largest file the process may write, as a full disk
// would refuse it) keeps the old file, removes the temporary one and says why.
TEST(OutputFileDeathTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
  testing_support::TempDir dir;
  const std::string path = dir.write("page.html", "old page");
  EXPECT_EXIT(
      {
        testing_support::limit_file_size(4096);
        OutputFile out = begin_output_file(path.c_str());
        const std::string page(10000, 'x');
        std::fwrite(page.data(), 1, page.size(), out.stream());
        const bool committed = out.commit();
        std::fputs(out.failure(), stderr);
        std::exit(committed ? 0 : 3);
      },
      testing::ExitedWithCode(3), "^failed to write '" + path + "': File too large\n$");
  EXPECT_EQ(read_file(path), "old page");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});
}

TEST(OutputFile, TemporaryNamesAreKnownByTheirForm) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {".index.html.korvane-tmp-Ab3xY9", true},
      {".x.korvane-tmp-000000", true},
      {"index.html", false},
      {".korvane-charts", false},
      {".korvane-lock", false},
      {"index.html.korvane-tmp-Ab3xY9", false},
      {".index.html.korvane-tmp-Ab3x", false},
      {".index.html.korvane-tmp-Ab3x-9", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
}

// When the run ends early, the file in progress is dropped: its temporary file goes and
// the old file stays as it was.
TEST(OutputFileDeathTest, TheRunEndingEarlyLeavesTheOldFile) {
  testing_support::TempDir dir;
  const std::string path = dir.write("page.html", "old page");
  EXPECT_EXIT(
      {
        OutputFile out = begin_output_file(path.c_str());
        std::fputs("half a new page", out.stream());
        std::fflush(out.stream());
        fatal_error("tag-error\n");
      },
      testing::ExitedWithCode(255), "^tag-error\n$");
  EXPECT_EQ(read_file(path), "old page");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});
}

}  // namespace
