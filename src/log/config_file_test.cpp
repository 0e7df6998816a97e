#include "log/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/palette.h"
#include "log/map_names.h"
#include "testing/temp_dir.h"
#include "testing/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The two configuration files of a run, each with a line it takes and what its loader
// prints after reading one such line.
struct ConfigFile {
  const char* name;
  const char* line;
  bool (*load)(const char* path);
  std::string loaded(const std::string& path) const;
};

bool load_maps(const char* path) {
  const bool loaded = map_names_load(path);
  map_names_free();
  return loaded;
}

bool load_colors(const char* path) {
  auto palette = palette_new();
  return palette_load(*palette, path);
}

std::string ConfigFile::loaded(const std::string& path) const {
  return std::string(name) == "maps.txt" ? "loaded 1 map-names\n"
                                         : "  loaded 1 palette-entries from " + path + "\n";
}

const ConfigFile kFiles[] = {
    {"maps.txt", "\"q3dm17\" \"The Longest Yard\"\n", load_maps},
    {"colors.txt", "1 2 3\n", load_colors},
};

// A read-only file is read (a user's run over root's copy); one that cannot be read, or a
// folder in its place, gets one warning with the system's reason; a missing one nothing.
// The loaders run as an ordinary user, for whom file permissions hold.
TEST(ConfigFileDeathTest, ReadOnlyFilesAreReadAndUnreadableOnesSaySo) {
  for (const ConfigFile& file : kFiles) {
    struct Case {
      const char* what;
      mode_t mode;  // 0: a folder; 1: missing
      bool loaded;
      std::string console;
    };
    testing_support::TempDir dir;
    testing_support::open_to_all(dir.path());
    const std::string path = (dir.path() / file.name).string();
    const Case cases[] = {
        {"read-only", 0444, true, file.loaded(path)},
        {"unreadable", 0200, false, "failed to read '" + path + "': Permission denied\n"},
        {"a folder", 0, false, "failed to read '" + path + "': Is a directory\n"},
        {"missing", 1, false, ""},
    };
    for (const Case& c : cases) {
      fs::remove_all(path);
      if (c.mode == 0) {
        fs::create_directory(path);
      } else if (c.mode != 1) {
        dir.write(file.name, file.line);
        chmod(path.c_str(), c.mode);
      }
      EXPECT_EXIT(
          {
            if (!testing_support::drop_privileges()) std::exit(9);
            std::exit(file.load(path.c_str()) ? 0 : 1);
          },
          testing::ExitedWithCode(c.loaded ? 0 : 1), "^" + c.console + "$")
          << file.name << ", " << c.what;
    }
  }
}

}  // namespace
