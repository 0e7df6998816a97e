#include "run/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/start_folder.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// What the start folder and the installed data folder hold, and which path a run reads.
TEST(FindDataFile, TheStartFolderFirstThenTheInstalledFolder) {
  struct Case {
    const char* name;
    const char* in_start;      // what the start folder holds: "", "file", "folder", "link",
                               // "parent" (only the folder the name lies in)
    const char* in_installed;  // what the data folder holds: "", "file", "folder"
    const char* looked_for;
    bool installed_found;  // the data folder's path is read, else looked_for itself
  };
  const Case cases[] = {
      {"neither", "", "", "maps.txt", false},
      {"start folder only", "file", "", "maps.txt", false},
      {"installed only", "", "file", "maps.txt", true},
      {"both: the start folder wins", "file", "file", "maps.txt", false},
      {"a link to nothing in the start folder wins", "link", "file", "maps.txt", false},
      {"templates installed only", "", "folder", "Templates/framed", true},
      {"templates in the start folder", "folder", "folder", "Templates/framed", false},
      {"a Templates folder without framed", "parent", "folder", "Templates/framed", true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir start, installed;
    auto make = [&](const testing_support::TempDir& base, const std::string& what) {
      const fs::path path = base.path() / c.looked_for;
      if (what.empty()) return;
      fs::create_directories(path.parent_path());
      if (what == "file") base.write(c.looked_for, "\"q3dm1\" \"Arena Gate\"\n");
      if (what == "folder") fs::create_directories(path);
      if (what == "link") fs::create_symlink(base.path() / "nowhere", path);
    };
    make(start, c.in_start);
    make(installed, c.in_installed);
    const testing_support::StartFolder here(start.path());
    const std::string expected =
        c.installed_found ? (installed.path() / c.looked_for).string() : c.looked_for;
    EXPECT_EQ(find_data_file(c.looked_for, installed.path().string()), expected) << c.name;
    // A data folder given with a closing slash gives the same path.
    EXPECT_EQ(find_data_file(c.looked_for, installed.path().string() + "/"), expected) << c.name;
  }
}

TEST(FindDataFile, WithoutADataFolderTheStartFolderIsAll) {
  testing_support::TempDir start;
  const testing_support::StartFolder here(start.path());
  EXPECT_EQ(find_data_file("maps.txt", ""), "maps.txt");
}

}  // namespace
