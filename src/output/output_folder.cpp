#include "output/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// What OutputFolder::subfolder keeps for a subfolder that is not open.
constexpr int kSkipped = -1;
constexpr int kFailed = -2;

// Removes the temporary files that a run which was killed left in the folder open as fd:
// the lock is held, so no run is writing them.
void remove_temporaries(int fd) {
  const int copy = dup(fd);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (!is_temporary_name(entry->d_name)) continue;
    struct stat info;
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unlinkat(fd, entry->d_name, 0);
  }
  closedir(dir);
}

// Whether part, one part of a name between slashes, names something inside its folder.
bool is_plain_part(std::string_view part) {
  return !part.empty() && part != "." && part != "..";
}

}  // namespace

OutputFolder::OutputFolder(std::string path, int fd, int lock_fd)
    : path_(std::move(path)), fd_(fd), lock_fd_(lock_fd) {}

OutputFolder::~OutputFolder() {
  for (const auto& [relative, sub] : subfolders_) {
    if (sub.fd >= 0) close(sub.fd);
  }
  close(fd_);
  close(lock_fd_);  // releases the lock
}

const OutputFolder::Subfolder& OutputFolder::subfolder(const std::string& relative) {
  if (auto known = subfolders_.find(relative); known != subfolders_.end()) return known->second;
  Subfolder made;
  const size_t slash = relative.rfind('/');
  int parent = fd_;
  if (slash != std::string::npos) {
    const Subfolder& above = subfolder(relative.substr(0, slash));
    if (above.fd < 0) return subfolders_.emplace(relative, above).first->second;
    parent = above.fd;
  }
  const std::string part = slash == std::string::npos ? relative : relative.substr(slash + 1);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  made.fd = openat(parent, part.c_str(), kFlags);
  if (made.fd < 0 && errno == ENOENT) {
    if (mkdirat(parent, part.c_str(), 0777) == 0 || errno == EEXIST)
      made.fd = openat(parent, part.c_str(), kFlags);
  }
  if (made.fd < 0) {
    const int why = errno;
    struct stat info;
    if (fstatat(parent, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
      std::fprintf(stderr, "skipped '%s/%s': a symbolic link in place of a folder\n", path_.c_str(),
                   relative.c_str());
      made.fd = kSkipped;
    } else {
      made.fd = kFailed;
      made.reason = std::strerror(why);
    }
  } else {
    remove_temporaries(made.fd);
  }
  return subfolders_.emplace(relative, std::move(made)).first->second;
}

OutputFile OutputFolder::begin(std::string_view name) {
  std::string path = path_ + "/";
  path.append(name);
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    if (!is_plain_part(name.substr(start, slash - start)))
      return failed_file(std::move(path), "not a name inside the output folder");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  int folder = fd_;
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) {
    const Subfolder& sub = subfolder(std::string(name.substr(0, slash)));
    if (sub.fd == kSkipped) return skipped_file(std::move(path));
    if (sub.fd < 0) return failed_file(std::move(path), sub.reason.c_str());
    folder = sub.fd;
    name.remove_prefix(slash + 1);
  }
  return begin_file_in(folder, name, std::move(path));
}

std::optional<FileStamp> OutputFolder::stamp(std::string_view name) const {
  return file_stamp_at(fd_, std::string(name).c_str());
}

OpenedFolder open_output_folder(const char* path) {
  OpenedFolder opened;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    std::fprintf(stderr, "failed to create output folder '%s': %s\n", path, ec.message().c_str());
    return opened;
  }
  // The folder itself may be a link: it is followed here, once.
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "failed to open output folder '%s': %s\n", path, std::strerror(errno));
    return opened;
  }
  const int lock_fd = openat(fd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (lock_fd < 0) {
    std::fprintf(stderr, "failed to write '%s/%s': %s\n", path, kLockName, std::strerror(errno));
    close(fd);
    return opened;
  }
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      std::fprintf(stderr, "another korvane run is writing '%s'\n", path);
      opened.how = FolderOpening::busy;
    } else {
      std::fprintf(stderr, "failed to lock '%s/%s': %s\n", path, kLockName, std::strerror(errno));
    }
    close(lock_fd);
    close(fd);
    return opened;
  }
  remove_temporaries(fd);
  opened.how = FolderOpening::opened;
  opened.folder = std::make_unique<OutputFolder>(path, fd, lock_fd);
  return opened;
}
