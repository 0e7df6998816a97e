#pragma once
// The owner of an open stdio file: closes it on every path out of its scope.

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens path with mode; an empty handle when that fails (errno tells why).
inline FileHandle open_file(const char* path, const char* mode) {
  return FileHandle(std::fopen(path, mode));
}
