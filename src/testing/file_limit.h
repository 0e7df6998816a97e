#pragma once
// Test helper: a process that can write no file larger than a few bytes, so that writes
// fail with the system's reason as on a full disk, without a disk to fill. For a child
// process (a death test or a command run by a test) only: the limit stays for the
// process's life.

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

// From now on, a write past bytes of a file fails with "File too large" (EFBIG) instead
// of ending the process.
inline void limit_file_size(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace testing_support
