#pragma once
// Test helper: a process that can write no file larger than a few bytes, so that writes
// fail with the system's reason as on a full disk, without a disk to fill. For a child
// process (a death test, or a command run by run_with_file_limit) only: the limit stays
// for the process's life.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace testing_support {

// From now on, a write past bytes of a file fails with "File too large" (EFBIG) instead
// of ending the process.
inline void limit_file_size(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs command with the shell in a child process that can write no file larger than
// bytes; its exit status, -1 when it did not exit normally.
inline int run_with_file_limit(const std::string& command, rlim_t bytes) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    limit_file_size(bytes);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  if (waitpid(child, &raw, 0) != child) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace testing_support
