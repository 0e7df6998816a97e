#pragma once
// Test helper: the files of a folder (a written site) with their contents.

#include <sys/stat.h>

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

// Every entry under folder with its kind, size and modification time: what "touching
// nothing" leaves as it was.
inline std::map<std::string, std::string> stamps_of(const std::filesystem::path& folder) {
  std::map<std::string, std::string> stamps;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info;
    lstat(entry.path().c_str(), &info);
    stamps[entry.path().lexically_relative(folder).string()] =
        std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  }
  return stamps;
}

}  // namespace testing_support
