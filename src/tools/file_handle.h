#pragma once
// The owner of an open stdio file: closes it on every path out of its scope.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// Writes out what is buffered and cuts the file right after the bytes written through f,
// which was opened by open_for_rewrite. A file that cannot be cut (a device, a pipe) is
// left as it is.
inline void cut_after_written(std::FILE* f) {
  std::fflush(f);
  const off_t written = ftello(f);
  if (written >= 0) (void)ftruncate(fileno(f), written);
}

struct RewriteCloser {
  void operator()(std::FILE* f) const {
    cut_after_written(f);
    std::fclose(f);
  }
};
using RewriteHandle = std::unique_ptr<std::FILE, RewriteCloser>;

// Opens path for writing, creating it when missing, like fopen(path, "wb"), but does not
// empty an existing file first: the bytes written replace the old ones from the start,
// and closing the handle cuts the file after them, so it then holds exactly what was
// written. A file written again with much the same bytes (a site rewritten by the next
// run) keeps its disk blocks, which a file system such as ext4 would otherwise free at the
// open and allocate again. An empty handle when the file cannot be opened (errno tells
// why).
inline RewriteHandle open_for_rewrite(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return RewriteHandle(f);
}
