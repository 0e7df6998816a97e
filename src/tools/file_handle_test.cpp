/*
 * Tests open_for_rewrite, the RewriteHandle it returns and cut_after_written on files in a
 * TempDir. They check what the file holds after a rewrite, what it holds after a cut while the
 * handle is still open, and which mode and errno a create or a failed open leaves.
 */
#include "tools/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "testing/temp_dir.h"

namespace {

using testing_support::read_file;

// Writing through open_for_rewrite leaves the file holding exactly the new bytes, whatever
// it held before, as fopen's "wb" does.
TEST(OpenForRewrite, TheFileHoldsExactlyWhatWasWritten) {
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
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    std::string path = (dir.path() / "page.html").string();
    // Removes the file left by the previous case, so a case whose before is null really opens a
    // path with no file.
    std::remove(path.c_str());
    if (c.before) dir.write("page.html", c.before);
    {
      RewriteHandle out = open_for_rewrite(path.c_str());
      ASSERT_TRUE(out) << c.name;
      std::fputs(c.written, out.get());
    }
    EXPECT_EQ(read_file(path), c.written) << c.name;
  }
}

TEST(OpenForRewrite, CutAfterWrittenLeavesTheFileOpenForMore) {
  testing_support::TempDir dir;
  const std::string path = dir.write("page.html", "an old page that was longer");
  RewriteHandle out = open_for_rewrite(path.c_str());
  std::fputs("new", out.get());
  cut_after_written(out.get());
  // The file is read while the handle is still open, so the cut must already have dropped the old,
  // longer tail.
  EXPECT_EQ(read_file(path), "new");
  std::fputs(" page", out.get());
  out.reset();
  EXPECT_EQ(read_file(path), "new page");
}

TEST(OpenForRewrite, CreatesWithTheModeOfFopenAndFailsLikeIt) {
  testing_support::TempDir dir;
  const std::string path = (dir.path() / "new.html").string();
  ASSERT_TRUE(open_for_rewrite(path.c_str()));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // umask can only be read by setting it, so it is set to zero and put straight back. A new file's
  // bits are then 0666 without the mask's bits, for example 0644 under a mask of 022.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  errno = 0;
  // A parent folder that does not exist must fail with ENOENT, as fopen does.
  EXPECT_FALSE(open_for_rewrite((dir.path() / "missing" / "x.html").c_str()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(open_for_rewrite(dir.path().c_str()));  // a folder
}

}  // namespace
