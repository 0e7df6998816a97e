#include "output/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "runtime/console.h"
#include "tools/file_handle.h"

namespace {

// What OutputFolder::subfolder keeps for a subfolder that is not open.
constexpr int kSkipped = -1;
constexpr int kFailed = -2;

// The run's own files are read whole up to this size (a record line is some 20 bytes).
constexpr off_t kOwnFileLimit = 64 << 20;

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

// The subfolder relative (a path without a trailing '/'; "" for the folder itself) of the
// folder open as fd, opened folder by folder without following a link; fd itself for "",
// -1 (errno saying why) when it cannot be opened.
int open_inside(int fd, std::string_view relative) {
  int folder = fd;
  for (size_t start = 0; !relative.empty() && folder >= 0 && start <= relative.size();) {
    size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    const int inner = openat(folder, std::string(relative.substr(start, slash - start)).c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int why = errno;
    if (folder != fd) close(folder);
    errno = why;
    folder = inner;
    start = slash + 1;
  }
  return folder;
}

}  // namespace

OutputFolder::OutputFolder(std::string path, int fd, int lock_fd)
    : path_(std::move(path)), fd_(fd), lock_fd_(lock_fd) {}

OutputFolder::~OutputFolder() {
  waiting_.drop();  // their temporary files are removed through the folders
  if (journal_fd_ >= 0) close(journal_fd_);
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
      // Its files are left out, so the site is not whole: the run ends with a failure
      // and removes nothing.
      missed_ = true;
    } else {
      made.fd = kFailed;
      made.reason = std::strerror(why);
    }
  } else {
    remove_temporaries(made.fd);
  }
  return subfolders_.emplace(relative, std::move(made)).first->second;
}

void OutputFolder::tidy() {
  if (tidied_) return;
  tidied_ = true;
  remove_temporaries(fd_);
}

OutputFile OutputFolder::begin(std::string_view name, int order) {
  tidy();
  std::string path = path_ + "/";
  path.append(name);
  if (!is_inside_name(name))
    return failed_file(std::move(path), "not a name inside the output folder");
  FileHooks hooks;
  if (is_recordable(name)) {
    hooks.committed = [this, recorded = std::string(name)] { record(recorded); };
    // A file waiting to be put in place is named in the journal with the others, at once.
    hooks.before_rename = [this, recorded = std::string(name)] {
      return write_journal({recorded});
    };
    if (order > 0) waiting_names_.emplace_back(name);
  }
  if (order > 0) {
    hooks.pending = &waiting_;
    hooks.order = order;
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
  return begin_file_in(folder, name, std::move(path), std::move(hooks));
}

bool OutputFolder::put_in_place() {
  // One write into the journal names them all, before the first is put in place.
  const std::string failure = write_journal(waiting_names_);
  waiting_names_.clear();
  if (failure.empty() && waiting_.place()) return true;
  waiting_.drop();
  std::fputs(failure.empty() ? waiting_.failure().c_str() : failure.c_str(), stderr);
  return false;
}

void OutputFolder::drop_waiting() {
  waiting_.drop();
  waiting_names_.clear();
}

std::string OutputFolder::write_journal(const std::vector<std::string>& names) {
  std::lock_guard<std::mutex> lock(journal_mutex_);
  std::string lines;
  for (const std::string& name : names) {
    // The folder's own hidden files are none of the site's; a recorded file is known.
    if (as_left_ || name.starts_with(kOwnFilePrefix) || earlier_.count(name) ||
        journaled_.count(name)) {
      continue;
    }
    lines += name;
    lines += '\n';
  }
  if (lines.empty()) return "";
  const auto failure = [this](int why) {
    return "failed to write '" + path_ + "/" + kJournalName + "': " + std::strerror(why) + "\n";
  };
  if (journal_fd_ < 0) {
    // The journal a run that ended early left is written on; anything else is begun anew.
    const int flags =
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (journal_kept_ ? 0 : O_TRUNC);
    journal_fd_ = openat(fd_, kJournalName, flags, 0666);
    if (journal_fd_ < 0) return failure(errno);
    journal_kept_ = true;
  }
  struct stat info;
  if (fstat(journal_fd_, &info) != 0) return failure(errno);
  if (info.st_size == 0) lines.insert(0, kJournalHeader);
  for (size_t done = 0; done < lines.size();) {
    const ssize_t n = write(journal_fd_, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int why = n < 0 ? errno : EIO;
      // What was written of the lines goes, so that no name is cut or joined to another
      // when they are written again.
      (void)ftruncate(journal_fd_, info.st_size);
      return failure(why);
    }
    done += static_cast<size_t>(n);
  }
  for (const std::string& name : names)
    journaled_.insert(name);
  return "";
}

void OutputFolder::record(std::string name) {
  if (name.starts_with(kOwnFilePrefix)) return;  // the folder's own hidden files
  std::lock_guard<std::mutex> lock(written_mutex_);
  written_.insert(std::move(name));
}

void OutputFolder::keep(std::string_view name) {
  if (is_recordable(name)) record(std::string(name));
}

void OutputFolder::miss(std::string_view name) {
  missed_ = true;
  for (const std::string& earlier : earlier_) {
    const bool under = name.empty() || (earlier.size() > name.size() && earlier.starts_with(name) &&
                                        earlier[name.size()] == '/');
    if (earlier == name || under) record(earlier);
  }
}

std::optional<std::string> OutputFolder::read_own_file(const char* name) const {
  const int fd = openat(fd_, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FileHandle file(fdopen(fd, "rb"));
  if (!file) {
    close(fd);
    return std::nullopt;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kOwnFileLimit)
    return std::nullopt;
  std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), file.get());
  // One byte more than the size was asked for: the file grew while it was read.
  if (std::ferror(file.get()) || got != static_cast<size_t>(info.st_size)) return std::nullopt;
  text.resize(got);
  return text;
}

bool OutputFolder::write_own_file_in_place(const char* name,
                                           const std::function<std::string()>& text) const {
  const int fd = openat(fd_, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string bytes = text();
  bool written = ftruncate(fd, 0) == 0;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && written;
}

std::optional<FolderStamp> OutputFolder::folder_stamp_of(const std::string& name) const {
  const int fd = open_inside(fd_, name);
  if (fd < 0) return std::nullopt;
  std::optional<FolderStamp> stamp = folder_stamp(fd, name);
  if (fd != fd_) close(fd);
  return stamp;
}

std::optional<std::vector<FolderStamp>> OutputFolder::folder_stamps() const {
  // Every folder on the way to a recorded file, its parents before it.
  std::set<std::string> names{""};
  for (const std::string& name : earlier_) {
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1))
      names.insert(name.substr(0, slash));
  }
  std::vector<FolderStamp> stamps;
  for (const std::string& name : names) {
    std::optional<FolderStamp> stamp = folder_stamp_of(name);
    if (!stamp) return std::nullopt;
    stamps.push_back(std::move(*stamp));
  }
  return stamps;
}

bool OutputFolder::has_stamps(const std::vector<FolderStamp>& stamps) const {
  return std::all_of(stamps.begin(), stamps.end(), [this](const FolderStamp& stamp) {
    return folder_stamp_of(stamp.name) == stamp;
  });
}

void OutputFolder::as_left() {
  tidied_ = true;
  as_left_ = true;
}

bool OutputFolder::remove_own_file(const char* name) const {
  return unlinkat(fd_, name, 0) == 0 || errno == ENOENT;
}

bool OutputFolder::remove_recorded(const std::string& name) const {
  // The folders on the way are opened one by one, none of them a link.
  const size_t slash = name.rfind('/');
  const int folder =
      open_inside(fd_, slash == std::string::npos ? std::string_view()
                                                  : std::string_view(name).substr(0, slash));
  if (folder < 0) return errno == ENOENT;
  const std::string last = name.substr(slash == std::string::npos ? 0 : slash + 1);
  struct stat info;
  bool removed = true;
  if (fstatat(folder, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    removed =
        (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) && unlinkat(folder, last.c_str(), 0) == 0;
  }
  if (folder != fd_) close(folder);
  return removed;
}

bool OutputFolder::finish(bool complete) {
  tidy();
  drop_waiting();
  complete = complete && !missed_;
  FileNames recorded;
  {
    std::lock_guard<std::mutex> lock(written_mutex_);
    recorded = written_;
  }
  int removed = 0;
  for (const std::string& name : earlier_) {
    // The folder's own hidden files are none of the site's.
    if (recorded.count(name) || name.starts_with(kOwnFilePrefix)) continue;
    if (!complete || !remove_recorded(name)) {
      recorded.insert(name);  // for a later run to remove
    } else {
      ++removed;
    }
  }
  if (removed > 0) print_progress("  removed %i files no longer in the site\n", removed);
  earlier_ = recorded;
  const std::string text = file_record_text(recorded);
  OutputFile file = begin(kRecordName);
  if (file) std::fwrite(text.data(), 1, text.size(), file.stream());
  if (!file || !file.commit()) {
    // The journal stays: the next run takes its files as recorded.
    std::fputs(file.failure(), stderr);
    return false;
  }
  // The record holds every file the journal names.
  if (journal_fd_ >= 0) {
    close(journal_fd_);
    journal_fd_ = -1;
  }
  journal_kept_ = false;
  remove_own_file(kJournalName);
  return !missed_;
}

void OutputFolder::remove_if_unused() {
  // The lock goes while it is held: a run that waits for it finds the folder gone or its
  // own lock, never this one's.
  if (lock_made_ || made_) unlinkat(fd_, kLockName, 0);
  if (made_) rmdir(path_.c_str());
  made_ = false;
  lock_made_ = false;
}

std::optional<FileStamp> OutputFolder::stamp(std::string_view name) const {
  return file_stamp_at(fd_, std::string(name).c_str());
}

// Locks the folder open as fd, whose path is path: the lock file is created when
// create_lock, otherwise it must exist (absent when it does not). Takes fd.
OpenedFolder lock_folder(std::string path, int fd, bool create_lock) {
  OpenedFolder opened;
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create_lock ? O_CREAT : 0);
  const int lock_fd = openat(fd, kLockName, flags, 0666);
  if (lock_fd < 0) {
    if (!create_lock && errno == ENOENT) {
      opened.how = FolderOpening::absent;
    } else {
      std::fprintf(stderr, "failed to write '%s/%s': %s\n", path.c_str(), kLockName,
                   std::strerror(errno));
    }
    close(fd);
    return opened;
  }
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      std::fprintf(stderr, "another korvane run is writing '%s'\n", path.c_str());
      opened.how = FolderOpening::busy;
    } else {
      std::fprintf(stderr, "failed to lock '%s/%s': %s\n", path.c_str(), kLockName,
                   std::strerror(errno));
    }
    close(lock_fd);
    close(fd);
    return opened;
  }
  opened.how = FolderOpening::opened;
  opened.folder = std::make_unique<OutputFolder>(std::move(path), fd, lock_fd);
  OutputFolder& folder = *opened.folder;
  // A record that is missing or malformed removes nothing.
  if (std::optional<std::string> text = folder.read_own_file(kRecordName)) {
    if (std::optional<FileNames> names = parse_file_record(*text))
      folder.earlier_ = std::move(*names);
  }
  // The files of a run that ended before it could record them count as recorded.
  if (std::optional<std::string> text = folder.read_own_file(kJournalName)) {
    if (std::optional<FileNames> names = parse_journal(*text)) {
      folder.journal_kept_ = true;
      folder.journaled_ = *names;
      folder.earlier_.merge(*names);
    }
  }
  return opened;
}

OpenedFolder open_output_folder(const char* path) {
  std::error_code ec;
  const bool made = std::filesystem::create_directories(path, ec);
  if (ec) {
    std::fprintf(stderr, "failed to create output folder '%s': %s\n", path, ec.message().c_str());
    return OpenedFolder();
  }
  // The folder itself may be a link: it is followed here, once.
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "failed to open output folder '%s': %s\n", path, std::strerror(errno));
    return OpenedFolder();
  }
  const bool lock_there = faccessat(fd, kLockName, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
  OpenedFolder opened = lock_folder(path, fd, true);
  if (opened.folder) {
    opened.folder->made_ = made;
    opened.folder->lock_made_ = !lock_there;
  }
  return opened;
}

OpenedFolder lock_output_folder(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    OpenedFolder opened;
    if (errno == ENOENT) {
      opened.how = FolderOpening::absent;
    } else {
      std::fprintf(stderr, "failed to open output folder '%s': %s\n", path, std::strerror(errno));
    }
    return opened;
  }
  return lock_folder(path, fd, false);
}
