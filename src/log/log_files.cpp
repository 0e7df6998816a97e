#include "log/log_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

ssize_t read_files(void* cookie, char* buffer, size_t size) {
  return static_cast<ssize_t>(static_cast<LogFiles*>(cookie)->read(buffer, size));
}

}  // namespace

LogFiles::LogFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      failures_.push_back({path, errno, true});
    } else {
      files_.push_back({path, fd});
      opened_.push_back(path);
      Read read;
      read.path = path;
      struct stat info;
      if (fstat(fd, &info) == 0) {
        read.device = info.st_dev;
        read.inode = info.st_ino;
      }
      reads_.push_back(std::move(read));
      reads_.back().head = bytes_at(reads_.size() - 1, 0, kHeadSize);
    }
  }
  if (files_.empty()) return;
  cookie_io_functions_t functions{};
  functions.read = read_files;
  stream_ = fopencookie(this, "rb", functions);
}

LogFiles::~LogFiles() {
  if (stream_) std::fclose(stream_);
  for (const Open& file : files_)
    close(file.fd);
}

bool LogFiles::start_at(size_t index, uint64_t offset) {
  if (index >= files_.size() || current_ > index || reads_[index].size > 0) return false;
  Open& file = files_[index];
  if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  file.offset = static_cast<off_t>(offset);
  reads_[index].from = offset;
  return true;
}

bool LogFiles::leave_out(size_t index) {
  if (index >= files_.size() || current_ > index || reads_[index].size > 0) return false;
  files_[index].left_out = true;
  return true;
}

std::string LogFiles::bytes_at(size_t index, uint64_t offset, size_t size) const {
  std::string bytes;
  if (index >= files_.size()) return bytes;
  bytes.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n =
        pread(files_[index].fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

const char* LogFiles::Failure::reason() const {
  return shrank ? "the file shrank while it was read" : std::strerror(error);
}

size_t LogFiles::read(char* buffer, size_t size) {
  while (current_ < files_.size()) {
    Open& file = files_[current_];
    const ssize_t got = file.left_out ? 0 : ::read(file.fd, buffer, size);
    if (got > 0) {
      file.offset += got;
      reads_[current_].size += static_cast<uint64_t>(got);
      return static_cast<size_t>(got);
    }
    if (got < 0 && errno == EINTR) continue;
    // The end of this file, or a read that failed (a folder given as a log, an I/O
    // error): the next file goes on where this one stops. After a failure nothing more
    // of this file is read, so no bytes go missing in its middle.
    if (got < 0) failures_.push_back({file.path, errno, false});
    // A file now shorter than what was read of it was cut while it was read (a rotation
    // with copytruncate): its games from the cut on were never read.
    struct stat info;
    if (got == 0 && !file.left_out && fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size < file.offset) {
      failures_.push_back({file.path, 0, false, true});
    }
    // The file stays open (its bytes may be asked for), but is not read again.
    ++current_;
    if (current_ < reads_.size())
      reads_[current_].start = reads_[current_ - 1].start + reads_[current_ - 1].size;
  }
  return 0;
}
