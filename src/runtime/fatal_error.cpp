#include "runtime/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/exit_hooks.h"

namespace {

thread_local int deferrals = 0;  // the FatalDeferrals alive on this thread

}  // namespace

FatalDeferral::FatalDeferral() {
  ++deferrals;
}

FatalDeferral::~FatalDeferral() {
  --deferrals;
}

void fatal_error(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  if (deferrals > 0) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string message;
    if (length > 0) {
      message.resize(static_cast<size_t>(length) + 1);
      std::vsnprintf(message.data(), message.size(), format, again);
      message.resize(static_cast<size_t>(length));
    }
    va_end(again);
    throw DeferredFatal(std::move(message));
  }
  std::vfprintf(stderr, format, args);
  va_end(args);
  // Standard error is buffered during a run: the message and the warnings before it are
  // written out here, whatever exit leaves undone.
  std::fflush(stderr);
  // The charts handed over are finished and the page in progress is ended before the
  // program closes its files (runtime/exit_hooks.h).
  run_exit_hooks();
  std::exit(-1);
}

void on_memory_exhausted() {
  fatal_error("Malloc failed\n");
}
