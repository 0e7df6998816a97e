#include "log/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "log/exit_hooks.h"

void fatal_error(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  // Standard error is buffered during a run: the message and the warnings before it are
  // written out here, whatever exit leaves undone.
  std::fflush(stderr);
  // The charts handed over are finished and the page in progress is ended before the
  // program closes its files (log/exit_hooks.h).
  run_exit_hooks();
  std::exit(-1);
}

void on_memory_exhausted() {
  fatal_error("Malloc failed\n");
}
