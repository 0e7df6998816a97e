#pragma once
// Test helper: a stdio stream whose bytes end up in a string, for what writers write.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

class MemOutput {
 public:
  MemOutput() : file_(open_memstream(&data_, &size_)) {}
  ~MemOutput() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  MemOutput(const MemOutput&) = delete;
  MemOutput& operator=(const MemOutput&) = delete;

  std::FILE* file() { return file_; }
  // Everything written so far.
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

// Everything write(file) puts into a stream.
template <typename Write>
std::string html_of(Write write) {
  MemOutput out;
  write(out.file());
  return out.text();
}

}  // namespace testing_support
