#include "pages/static_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/output_file.h"

namespace {

// Page templates and the colour file are read by the generator, not published.
bool is_template_file(std::string_view name) {
  return name.ends_with(".html") || name == "colors.txt";
}

// korvane's own files of an output folder (its lock and records, its temporary files): a
// template folder that once was an output folder holds them, and a copy over the output's
// own would break its lock.
bool is_own_file(std::string_view name) {
  return name.starts_with(kOwnFilePrefix) || is_temporary_name(name);
}

void warn_not_copied(const std::string& from, int why) {
  std::fprintf(stderr, "failed to copy '%s': %s\n", from.c_str(), std::strerror(why));
}

// A folder of the templates by its identity, to find a link that leads back to a folder
// it lies in (which would be read for ever).
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

class StaticCopy {
 public:
  explicit StaticCopy(OutputFolder& output) : output_(output) {}

  // Copies the files of the folder from (the templates' relative, "" at the top) and of its
  // subfolders; false when a copy could not be written (the run is to stop).
  bool copy_folder(const std::string& from, const std::string& relative, FolderId id);

 private:
  // Copies the regular file from; false when the copy could not be written.
  bool copy_file(const std::string& from, const std::string& relative);
  // What could not be read: named with the reason; the copies an earlier run made of it
  // stay.
  void not_read(const std::string& from, const std::string& relative, int why) {
    warn_not_copied(from, why);
    output_.miss(relative);
  }

  OutputFolder& output_;
  std::vector<FolderId> open_folders_;  // from the top down to the folder being read
};

bool StaticCopy::copy_file(const std::string& from, const std::string& relative) {
  // Not waiting on a pipe put in the file's place since it was looked at.
  const int fd = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int why = fd < 0 ? errno : EINVAL;
    if (fd >= 0) close(fd);
    not_read(from, relative, why);
    return true;
  }
  OutputFile out = output_.begin(relative);
  if (!out) {
    close(fd);
    if (out.skipped()) return true;
    std::fputs(out.failure(), stderr);
    return false;
  }
  char buffer[1 << 16];
  int failed = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = errno;
    if (got <= 0) break;
    std::fwrite(buffer, 1, static_cast<size_t>(got), out.stream());
  }
  close(fd);
  if (failed != 0) {
    out.discard();  // the old copy stays
    not_read(from, relative, failed);
    return true;
  }
  if (out.commit()) return true;
  std::fputs(out.failure(), stderr);
  return false;
}

bool StaticCopy::copy_folder(const std::string& from, const std::string& relative, FolderId id) {
  DIR* dir = opendir(from.c_str());
  if (!dir) {
    // No template folder at all: opening its first page says so.
    if (!relative.empty() || errno != ENOENT) not_read(from, relative, errno);
    return true;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !is_own_file(name)) names.emplace_back(name);
    errno = 0;
  }
  const int listing_failed = errno;
  closedir(dir);
  if (listing_failed != 0) not_read(from, relative, listing_failed);
  // In the same order on every run, whatever order the file system lists them in.
  std::sort(names.begin(), names.end());

  open_folders_.push_back(id);
  for (const std::string& name : names) {
    const std::string path = from + "/" + name;
    const std::string inside = relative.empty() ? name : relative + "/" + name;
    // The templates are read through their links (only the output is never written
    // through one).
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      not_read(path, inside, errno);
    } else if (S_ISDIR(info.st_mode)) {
      const FolderId inner{info.st_dev, info.st_ino};
      if (std::find(open_folders_.begin(), open_folders_.end(), inner) != open_folders_.end()) {
        not_read(path, inside, ELOOP);
      } else if (!copy_folder(path, inside, inner)) {
        return false;
      }
    } else if (S_ISREG(info.st_mode)) {
      if (relative.empty() && is_template_file(name)) continue;
      if (!copy_file(path, inside)) return false;
    }
    // Anything else (a pipe, a device) is no file of a site.
  }
  open_folders_.pop_back();
  return true;
}

}  // namespace

bool copy_static_files(const char* template_dir, OutputFolder& output) {
  struct stat info;
  const FolderId top = stat(template_dir, &info) == 0 ? FolderId{info.st_dev, info.st_ino}
                                                     : FolderId{0, 0};
  StaticCopy copy(output);
  return copy.copy_folder(template_dir, "", top);
}
