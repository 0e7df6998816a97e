#pragma once

#include <new>
#include <string>
#include <utility>

// Prints the formatted message on standard error, runs the exit hooks of the objects
// alive (runtime/exit_hooks.h) and ends the program with status -1 (255). The only way the
// program ends early, kept for the errors after which a run cannot go on, each reported by
// the code that meets it at its own level:
//   - memory that cannot be had ("Malloc failed", the new-handler below and the records
//     of the log reading);
//   - a broken template: a tag not closed ("tag-error (not closed or to long)", reported
//     by the page generator from what the template copy returns);
//   - an error or warning of the PNG library ("ERROR FILE : ...", reported by the chart
//     pool and write_png from what the PNG writer returns).
// Everything else is a message and a failure value. On a thread that holds a FatalDeferral it throws DeferredFatal
// with the message instead, and prints nothing.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The new-handler of the program: memory that cannot be had ends the run with
// "Malloc failed".
[[noreturn]] void on_memory_exhausted();

// What fatal_error throws on a thread that works ahead of the run's order (runtime/
// work_ahead.h): the run ends with the message, through fatal_error, once the work's turn
// comes (and only when it does). A std::bad_alloc, since the new-handler (memory that
// cannot be had) may throw nothing else; its message then fits the string's own room.
struct DeferredFatal : std::bad_alloc {
  explicit DeferredFatal(std::string text) : message(std::move(text)) {}
  const char* what() const noexcept override { return "korvane: deferred fatal error"; }
  std::string message;
};

// While it lives, fatal_error on the thread that made it throws DeferredFatal instead of
// ending the program. Nests. Used through WorkAhead (runtime/work_ahead.h), which catches it.
class FatalDeferral {
 public:
  FatalDeferral();
  ~FatalDeferral();
  FatalDeferral(const FatalDeferral&) = delete;
  FatalDeferral& operator=(const FatalDeferral&) = delete;
};
