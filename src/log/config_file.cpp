/*
 * Opens a configuration file for reading only: a missing path (ENOENT, ENOTDIR) stays silent,
 * while an unreadable file or a folder draws one warning with the system's reason.
 */
#include "log/config_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void warn_unread(const char* path, int why) {
  std::fprintf(stderr, "failed to read '%s': %s\n", path, std::strerror(why));
}

}  // namespace

zel_tfile_ptr open_config_file(const char* path) {
  zel_tfile_ptr file(zel_tfile_new(path));
  if (!file) return nullptr;
  // Cleared so that a failed open that sets no errno is reported as EIO, not with an older reason.
  errno = 0;
  if (!zel_tfile_open(file.get())) {
    if (errno != ENOENT && errno != ENOTDIR) warn_unread(path, errno != 0 ? errno : EIO);
    return nullptr;
  }
  struct stat info;
  if (fstat(fileno(file->file), &info) == 0 && S_ISDIR(info.st_mode)) {
    warn_unread(path, EISDIR);
    return nullptr;
  }
  return file;
}

bool read_to_its_end(const zel_tfile& file, const char* path) {
  if (!file.file || !std::ferror(file.file)) return true;
  warn_unread(path, errno != 0 ? errno : EIO);
  return false;
}
