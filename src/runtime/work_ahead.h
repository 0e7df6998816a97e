#pragma once
// Work done ahead of its turn on a worker thread: a part of the log read into games, a page
// rendered into memory. While a WorkAhead lives on a thread, everything the work would do to
// the process is kept in it instead of being done at once:
//   - its console text (print_progress, print_console, warn_log_line; the warnings are
//     counted at once all the same),
//   - the foundation library's messages, which join that text,
//   - an error that would end the run (fatal_error, memory that cannot be had), met inside
//     run(): the work stops there and the message is kept.
// At the work's turn the run's own thread hands what was kept to at_turn(), which prints
// the text in its place and, after an error, ends the run there. So the console and the
// end of a run are the same whatever thread did the work and however far ahead.

#include <functional>
#include <optional>
#include <string>

#include "runtime/console.h"
#include "tools/zel_report.h"

class WorkAhead {
 public:
  WorkAhead();
  ~WorkAhead();
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // Runs work on this thread. True when it ran to its end; false when it met an error
  // that ends the run, whose message fatal() then holds (what it printed before is in the
  // console text).
  bool run(const std::function<void()>& work);

  // The console text collected so far, taken out (collecting goes on).
  std::string take_console() { return capture_.take(); }

  // The message of the error that stopped the work, if one did.
  std::optional<std::string>& fatal() { return fatal_; }

 private:
  ConsoleCapture capture_;
  zel_report_sink library_sink_before_;
  std::optional<std::string> fatal_;
};

// At a work's turn, on the run's thread: prints console_text, and then, when the work met
// an error that ends the run, ends it with that message (fatal_error).
void at_turn(std::string_view console_text, const std::optional<std::string>& fatal);
