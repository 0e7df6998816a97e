#pragma once
// Test helper: the built korvane reads maps.txt from the data folder it is installed with
// when the folder it is started in has none. The tests that run the program and pin its
// console or its pages byte for byte are those of a run that finds no maps.txt; on a
// machine where korvane's data is installed they cannot hold, and are skipped with this
// reason.

#include <sys/stat.h>

#include <string>

#include "korvane_paths.h"

namespace testing_support {

// Why a test of a run without maps.txt cannot be made here; empty when it can.
inline std::string installed_maps_reason() {
  const std::string maps = std::string(kInstalledDataDir) + "/maps.txt";
  struct stat info;
  if (lstat(maps.c_str(), &info) != 0) return "";
  return "korvane's data is installed here (" + maps +
         "), which the program reads where the test expects a run without maps.txt";
}

}  // namespace testing_support
