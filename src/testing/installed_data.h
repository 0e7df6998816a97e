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
  // Put together by appending: g++ 12 at -O3 reports a false array bound in the inlined
  // move of a string built with operator+ here.
  std::string maps(kInstalledDataDir);
  maps.append("/maps.txt");
  struct stat info;
  if (lstat(maps.c_str(), &info) != 0) return "";
  std::string reason("korvane's data is installed here (");
  reason.append(maps).append(
      "), which the program reads where the test expects a run without maps.txt");
  return reason;
}

}  // namespace testing_support
