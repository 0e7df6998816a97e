#pragma once
// Test helper: runs the rest of a test in another folder, as a run started there, and goes
// back to the folder the test started in when the guard goes (also when an assertion ends
// the test early).

#include <filesystem>

namespace testing_support {

class StartFolder {
 public:
  explicit StartFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~StartFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  StartFolder(const StartFolder&) = delete;
  StartFolder& operator=(const StartFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace testing_support
