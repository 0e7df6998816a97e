#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/exit_hooks.h"

namespace {

// A temporary file is named after its file: "." + name + kTemporaryMark + six letters or
// digits, hidden, and never a name a site uses.
constexpr std::string_view kTemporaryMark = ".korvane-tmp-";
constexpr size_t kRandomLetters = 6;
// Names of files are at most 255 bytes: a long name is shortened in its temporary name.
constexpr size_t kNameRoom = 255 - 1 - kTemporaryMark.size() - kRandomLetters;

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporary_name(std::string_view name) {
  static std::atomic<uint64_t> counter{0};
  static const uint64_t seed =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<uint64_t>(getpid()) << 32);
  // splitmix64 of a number no two calls share: names differ within the run, and between
  // runs by the seed.
  uint64_t x = seed + counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  std::string temporary = ".";
  temporary.append(name.substr(0, kNameRoom));
  temporary.append(kTemporaryMark);
  for (size_t i = 0; i < kRandomLetters; ++i) {
    temporary += kLetters[x % (sizeof kLetters - 1)];
    x /= sizeof kLetters - 1;
  }
  return temporary;
}

std::string failure_text(const std::string& path, const std::string& reason) {
  return "failed to write '" + path + "': " + reason + "\n";
}

}  // namespace

struct OutputFile::State {
  std::string path;         // for messages
  int folder_fd = -1;       // the folder of the file
  bool own_folder = false;  // opened for this file alone (begin_output_file)
  std::string name;         // the file's name in its folder
  std::string temporary;    // the temporary file's name in the folder; empty when none
  int fd = -1;              // the temporary file
  mode_t mode = 0666;       // of the temporary file
  std::FILE* stream = nullptr;
  int error = 0;  // the first error of a write into the temporary file
  // While the bytes written so far equal the start of the old file, no temporary file is
  // made: a file written with the bytes it holds is left untouched.
  int old_fd = -1;  // the old file while comparing; -1 once the bytes differ
  off_t old_size = 0;
  off_t matched = 0;            // bytes written that equal the old file's first bytes
  std::vector<char> old_bytes;  // a piece of the old file, to compare with
  std::string reason;
  std::string failure;
  bool skipped = false;
  FileHooks hooks;
  // The files whose temporary file is on disk, for the exit hook (a list through the
  // states themselves: adding one needs no memory).
  State* older = nullptr;
  State* newer = nullptr;
  bool listed = false;

  ~State();
  void fail(int why) { fail(std::strerror(why)); }
  void fail(const char* why) {
    reason = why;
    failure = failure_text(path, reason);
  }
  void close_stream();
  void remove_temporary();
  // Makes the temporary file; false with the error kept.
  bool make_temporary();
  // The bytes written differ from the old file's: the temporary file is made and given
  // the matched bytes, copied from the old file; false with the error kept.
  bool diverge();
  // Whether the next size bytes written equal the old file's bytes after those matched.
  bool matches(const char* data, size_t size);
  bool write_out(const char* data, size_t size);
  void close_old();
  // Renames the complete temporary file (closed) over the old file; false with the
  // failure kept, the temporary file removed.
  bool rename_into_place();
};

namespace {

std::mutex files_mutex;
OutputFile::State* newest_file = nullptr;
// Set when the run ends early: the files not complete are dropped, and what exit still
// flushes into their streams goes nowhere.
std::atomic<bool> run_ended{false};

void list(OutputFile::State& s) {
  std::lock_guard<std::mutex> lock(files_mutex);
  s.older = newest_file;
  if (s.older) s.older->newer = &s;
  newest_file = &s;
  s.listed = true;
}

void unlist(OutputFile::State& s) {
  std::lock_guard<std::mutex> lock(files_mutex);
  if (!s.listed) return;
  if (s.older) s.older->newer = s.newer;
  if (s.newer) {
    s.newer->older = s.older;
  } else {
    newest_file = s.older;
  }
  s.older = s.newer = nullptr;
  s.listed = false;
}

// When the run ends early, the temporary files of the files not complete go: the old
// files stay as they were. The chart pools have finished what they were handed by then
// (runtime/exit_hooks.h), so no thread is still writing into one of them.
ExitHook discard_at_exit(ExitStep::discard_files, [] {
  run_ended = true;
  std::lock_guard<std::mutex> lock(files_mutex);
  for (OutputFile::State* s = newest_file; s; s = s->older)
    unlinkat(s->folder_fd, s->temporary.c_str(), 0);
});

// The stream's writes are compared with the old file while they match it, and go to the
// temporary file from the first difference on; the first error is kept, with the system's
// reason, for commit().
ssize_t write_to_temporary(void* cookie, const char* data, size_t size) {
  auto* s = static_cast<OutputFile::State*>(cookie);
  if (s->error != 0 || run_ended) return 0;
  if (s->old_fd >= 0) {
    if (s->matches(data, size)) {
      s->matched += static_cast<off_t>(size);
      return static_cast<ssize_t>(size);
    }
    if (!s->diverge()) return 0;
  }
  return s->write_out(data, size) ? static_cast<ssize_t>(size) : 0;
}

}  // namespace

OutputFile::State::~State() {
  close_stream();
  close_old();
  remove_temporary();
  if (own_folder && folder_fd >= 0) close(folder_fd);
}

void OutputFile::State::close_stream() {
  if (stream) {
    std::fclose(stream);
    stream = nullptr;
  }
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

void OutputFile::State::close_old() {
  if (old_fd >= 0) close(old_fd);
  old_fd = -1;
  old_bytes = std::vector<char>();
}

bool OutputFile::State::make_temporary() {
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporary_name(name);
    fd = openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error == 0) error = errno;
    temporary.clear();
    return false;
  }
  list(*this);
  if (mode != 0666) (void)fchmod(fd, mode);  // the umask already applies to new files
  return true;
}

bool OutputFile::State::matches(const char* data, size_t size) {
  if (matched + static_cast<off_t>(size) > old_size) return false;
  if (old_bytes.size() < size) old_bytes.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n =
        pread(old_fd, old_bytes.data() + got, size - got, matched + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the old file could not be read: it is simply replaced
    got += static_cast<size_t>(n);
  }
  return std::memcmp(old_bytes.data(), data, size) == 0;
}

bool OutputFile::State::diverge() {
  const int old = old_fd;
  old_fd = -1;
  bool made = make_temporary();
  for (off_t copied = 0; made && copied < matched;) {
    const ssize_t n =
        copy_file_range(old, &copied, fd, nullptr, static_cast<size_t>(matched - copied), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Copied by hand where the file system cannot (or the kernel is older).
      char piece[1 << 16];
      const ssize_t r = pread(old, piece, std::min<off_t>(sizeof piece, matched - copied), copied);
      made = r > 0 && write_out(piece, static_cast<size_t>(r));
      if (r <= 0 && error == 0) error = r < 0 ? errno : EIO;
      if (made) copied += r;
    }
  }
  close(old);
  old_bytes = std::vector<char>();
  return made;
}

bool OutputFile::State::write_out(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error == 0) error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void OutputFile::State::remove_temporary() {
  if (temporary.empty()) return;
  unlinkat(folder_fd, temporary.c_str(), 0);
  unlist(*this);
  temporary.clear();
}

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() = default;
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::OutputFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

OutputFile::operator bool() const {
  return state_ && state_->stream;
}

std::FILE* OutputFile::stream() const {
  return state_ ? state_->stream : nullptr;
}

const std::string& OutputFile::path() const {
  static const std::string none;
  return state_ ? state_->path : none;
}

const char* OutputFile::failure() const {
  return state_ ? state_->failure.c_str() : "";
}

const char* OutputFile::reason() const {
  return state_ ? state_->reason.c_str() : "";
}

bool OutputFile::skipped() const {
  return state_ && state_->skipped;
}

void OutputFile::discard() {
  if (!state_) return;
  if (state_->error != 0 && state_->failure.empty()) state_->fail(state_->error);
  state_->close_stream();
  state_->close_old();
  state_->remove_temporary();
}

bool OutputFile::State::rename_into_place() {
  std::string stopped = hooks.before_rename ? hooks.before_rename() : std::string();
  if (stopped.empty() && renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0)
    error = errno;
  if (!stopped.empty() || error != 0) {
    if (stopped.empty()) {
      fail(error);
    } else {
      failure = std::move(stopped);
    }
    remove_temporary();
    return false;
  }
  unlist(*this);
  temporary.clear();
  if (hooks.committed) hooks.committed();
  return true;
}

PendingFiles::PendingFiles() = default;

PendingFiles::~PendingFiles() {
  drop();
}

void PendingFiles::add(int order, std::unique_ptr<OutputFile::State> file) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_.emplace_back(order, std::move(file));
}

bool PendingFiles::place() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::stable_sort(files_.begin(), files_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool placed = true;
  for (auto& [order, file] : files_) {
    if (placed && !file->rename_into_place()) {
      failure_ = file->failure;
      placed = false;
    }
    file.reset();  // a file not renamed: its temporary file goes
  }
  files_.clear();
  return placed;
}

void PendingFiles::drop() {
  std::lock_guard<std::mutex> lock(mutex_);
  files_.clear();
}

bool OutputFile::commit(std::optional<FileStamp>* written) {
  if (written) written->reset();
  if (!*this) return false;
  State& s = *state_;
  if (std::fflush(s.stream) != 0 && s.error == 0) s.error = errno != 0 ? errno : EIO;
  if (std::ferror(s.stream) && s.error == 0) s.error = EIO;
  std::fclose(s.stream);  // its writes went to the file already; the descriptor stays
  s.stream = nullptr;
  if (s.error == 0 && s.old_fd >= 0) {
    if (s.matched == s.old_size) {
      // The old file holds the new bytes already: it stays as it is, time and all.
      const std::optional<FileStamp> kept = descriptor_stamp(s.old_fd);
      s.close_old();
      if (written) *written = kept;
      if (s.hooks.committed) s.hooks.committed();
      return true;
    }
    s.diverge();  // the new bytes are the start of the old file, which was longer
  }
  s.close_old();
  const std::optional<FileStamp> stamp = descriptor_stamp(s.fd);
  // A file system may report a failed write only here (a network file system, a quota).
  if (close(s.fd) != 0 && s.error == 0) s.error = errno;
  s.fd = -1;
  if (s.error != 0) {
    s.fail(s.error);
    s.remove_temporary();
    return false;
  }
  if (s.hooks.pending) {
    // Renamed later, with the other files of its set (a renamed file keeps its time).
    if (written) *written = stamp;
    PendingFiles* pending = s.hooks.pending;
    pending->add(s.hooks.order, std::move(state_));
    return true;
  }
  if (!s.rename_into_place()) return false;
  if (written) *written = stamp;
  return true;
}

OutputFile begin_file_in(int folder_fd, std::string_view name, std::string path,
                         FileHooks hooks) {
  auto state = std::make_unique<OutputFile::State>();
  OutputFile::State& s = *state;
  s.path = std::move(path);
  s.hooks = std::move(hooks);
  s.folder_fd = folder_fd;
  s.name = name;
  // The new file takes the permissions of the file it replaces, as a file written over
  // in place would keep them. Only a file or a link is replaced: a folder, a device or a
  // pipe in its place stays as it is.
  struct stat old;
  if (fstatat(folder_fd, s.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) {
      s.fail(EISDIR);
      return OutputFile(std::move(state));
    }
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
      s.fail("not a regular file");
      return OutputFile(std::move(state));
    }
    if (S_ISREG(old.st_mode)) {
      s.mode = old.st_mode & 0777;
      // Compared first; a link put in its place meanwhile is not opened.
      s.old_fd = openat(folder_fd, s.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      struct stat opened;
      if (s.old_fd >= 0 && (fstat(s.old_fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
        s.close_old();
      }
      if (s.old_fd >= 0) s.old_size = opened.st_size;
    }
  }
  if (s.old_fd < 0 && !s.make_temporary()) {
    s.fail(s.error);
    return OutputFile(std::move(state));
  }
  static constexpr cookie_io_functions_t kWriteOnly = {nullptr, write_to_temporary, nullptr,
                                                       nullptr};
  s.stream = fopencookie(&s, "wb", kWriteOnly);
  if (!s.stream) {
    const int why = errno;
    s.close_stream();
    s.close_old();
    s.remove_temporary();
    s.fail(why);
  }
  return OutputFile(std::move(state));
}

OutputFile failed_file(std::string path, const char* reason) {
  auto state = std::make_unique<OutputFile::State>();
  state->path = std::move(path);
  state->fail(reason);
  return OutputFile(std::move(state));
}

OutputFile skipped_file(std::string path) {
  auto state = std::make_unique<OutputFile::State>();
  state->path = std::move(path);
  state->skipped = true;
  return OutputFile(std::move(state));
}

OutputFile begin_output_file(const char* path) {
  const std::string_view whole(path);
  const size_t slash = whole.rfind('/');
  const std::string folder = slash == std::string_view::npos ? "."
                             : slash == 0                    ? "/"
                                                             : std::string(whole.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return failed_file(path, std::strerror(EISDIR));
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return failed_file(path, std::strerror(errno));
  OutputFile file = begin_file_in(folder_fd, name, path);
  file.state_->own_folder = true;
  return file;
}

bool is_temporary_name(std::string_view name) {
  if (name.size() < 1 + kTemporaryMark.size() + kRandomLetters || name[0] != '.') return false;
  const std::string_view mark =
      name.substr(name.size() - kRandomLetters - kTemporaryMark.size(), kTemporaryMark.size());
  const std::string_view letters = name.substr(name.size() - kRandomLetters);
  return mark == kTemporaryMark && letters.find_first_not_of(kLetters) == std::string_view::npos;
}
