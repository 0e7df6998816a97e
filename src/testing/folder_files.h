#pragma once
// Test helper: the files of a folder (a written site) with their contents.

#include <filesystem>
#include <map>
#include <string>

#include "testing/temp_dir.h"

namespace testing_support {

// The regular files under folder, by their path relative to it, with their bytes.
inline std::map<std::string, std::string> files_of(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
  }
  return files;
}

}  // namespace testing_support
