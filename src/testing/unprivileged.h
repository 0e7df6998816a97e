#pragma once
// Test helper: file permissions do not hold for root, who may open any file. A check of
// what a user's run can and cannot open drops root's privileges first, to those of the
// user "nobody", in a child process only (a death test): they do not come back.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

// Turns the process into an ordinary user's when it runs as root; false when that fails.
inline bool drop_privileges() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Lets every user reach the files of folder (a test's temporary folder is its owner's).
inline void open_to_all(const std::filesystem::path& folder) {
  chmod(folder.c_str(), 0755);
}

}  // namespace testing_support
