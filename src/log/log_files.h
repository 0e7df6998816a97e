#pragma once
// Several logs read as one: the files in the order given, their bytes one after another,
// exactly as if they had been concatenated, so that a game may run across the boundary of
// a rotated pair ("games.log.1 games.log"). A file that cannot be opened or read is left
// out (the rest of it, from the failed read on) and noted; the others are still read.
// A file may be read from a later offset on (what an earlier run read of it is not read
// again): its bytes from there stand in the stream where the whole file would.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class LogFiles {
 public:
  // What went wrong with one of the logs.
  struct Failure {
    std::string path;
    int error = 0;         // the system's error number (0 when the file shrank)
    bool opening = false;  // true: not opened at all; false: a read failed
    bool shrank = false;   // the file became shorter than what was read of it (a log
                           // rotation that truncates it): its end was not its end

    // Why, as the console says it: the system's reason, or "the file shrank while it was
    // read".
    const char* reason() const;
  };

  // What was read of one of the logs opened: which file it is, and where its bytes lie
  // among the bytes of all.
  struct Read {
    std::string path;
    dev_t device = 0;  // the file's identity while it lives, whatever its name
    ino_t inode = 0;
    uint64_t start = 0;  // the offset in the bytes of all the logs of its first byte read
    uint64_t from = 0;   // the offset in the file of its first byte read (0: its start)
    uint64_t size = 0;   // its bytes read so far from there (up to a failed read)
    std::string head;    // its first bytes when it was opened, up to kHeadSize
  };
  static constexpr size_t kHeadSize = 1024;

  // Opens every path read-only, in order; a path that cannot be opened is noted.
  explicit LogFiles(const std::vector<std::string>& paths);
  ~LogFiles();
  // The stream reads the files of this object: neither is copied.
  LogFiles(const LogFiles&) = delete;
  LogFiles& operator=(const LogFiles&) = delete;

  // A stdio stream that reads the opened files one after another and ends after the last;
  // it never reports a read error (failed reads are noted instead). Owned by this object,
  // valid while it lives. Null when no path could be opened.
  std::FILE* stream() const { return stream_; }

  // The paths of the logs that were opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }

  // The logs opened, in order, with what was read of each so far.
  const std::vector<Read>& reads() const { return reads_; }

  // The logs that could not be opened (from the start) and those whose read failed or
  // that shrank while they were read (as the stream reaches them), in the order it
  // happened.
  const std::vector<Failure>& failures() const { return failures_; }

  // Before the stream reads anything: the log at position index of reads() is read from
  // offset on. False (and it is read from its start) when the file cannot go there.
  bool start_at(size_t index, uint64_t offset);

  // Before the stream reads anything: the log at position index of reads() is not read at
  // all (a file given again under another name). False when it is too late.
  bool leave_out(size_t index);

  // The size bytes of the log at position index of reads() from offset on, as the file
  // holds them now; fewer when it ends before (or cannot be read).
  std::string bytes_at(size_t index, uint64_t offset, size_t size) const;

  // The next bytes of the files for the stream: up to size bytes into buffer, 0 after the
  // last file.
  size_t read(char* buffer, size_t size);

 private:
  struct Open {
    std::string path;
    int fd;
    off_t offset = 0;  // where the next read starts in the file
    bool left_out = false;
  };
  std::vector<Open> files_;
  std::vector<std::string> opened_;
  std::vector<Read> reads_;  // by the same position as files_
  size_t current_ = 0;       // the file being read
  std::vector<Failure> failures_;
  std::FILE* stream_ = nullptr;
};
