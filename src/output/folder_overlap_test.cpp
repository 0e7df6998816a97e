/*
 * Checks how output_overlap places an output path against a template folder, by folder identity
 * rather than by spelling, and that output_apart_from_templates reports each overlap as one stderr
 * line.
 */
#include "output/folder_overlap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderOverlap, TheOutputMayNotBeOrLieInsideTheTemplates) {
  testing_support::TempDir dir;
  const fs::path templates = dir.path() / "Templates" / "framed";
  fs::create_directories(templates / "pix");
  fs::create_symlink(templates, dir.path() / "link");
  struct Case {
    fs::path output;
    FolderOverlap overlap;
  };
  // "framed-site" shares the templates' spelling as a prefix yet is apart, since each folder up to
  // the root is compared by device and inode; "link/site" does not exist, so its tail is taken as
  // written and its parent, through the link, is the templates.
  const Case cases[] = {
      {templates, FolderOverlap::same},
      {templates.string() + "/", FolderOverlap::same},
      {dir.path() / "Templates" / "framed" / ".." / "framed", FolderOverlap::same},
      {dir.path() / "link", FolderOverlap::same},
      {templates / "pix", FolderOverlap::inside},
      {templates / "site" / "deeper", FolderOverlap::inside},
      {dir.path() / "link" / "site", FolderOverlap::inside},
      {dir.path() / "Templates", FolderOverlap::apart},
      {dir.path() / "Templates" / "framed-site", FolderOverlap::apart},
      {dir.path() / "site", FolderOverlap::apart},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output_overlap(c.output.c_str(), templates.c_str()), c.overlap) << c.output;
  }
  // A missing template folder makes any output apart, even when the output is itself an existing
  // folder.
  EXPECT_EQ(output_overlap(templates.c_str(), (dir.path() / "missing").c_str()),
            FolderOverlap::apart);
}

TEST(FolderOverlap, IsACommandLineErrorWithOneLine) {
  testing_support::TempDir dir;
  const std::string templates = (dir.path() / "t").string();
  fs::create_directories(templates);
  const std::string inside = templates + "/out";
  struct Case {
    std::string output;
    bool apart;
    std::string console;
  };
  const Case cases[] = {
      {templates, false, "output folder '" + templates + "' is the template folder\n"},
      {inside, false,
       "output folder '" + inside + "' lies inside the template folder '" + templates + "'\n"},
      {(dir.path() / "out").string(), true, ""},
  };
  for (const Case& c : cases) {
    // Captured for each case alone, so that the apart case is checked to print nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(output_apart_from_templates(c.output.c_str(), templates.c_str()), c.apart);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.console);
  }
  // Only stat is used, so the checked output folder is never created.
  EXPECT_FALSE(fs::exists(inside)) << "nothing is created";
}

}  // namespace
