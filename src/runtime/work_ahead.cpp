#include "runtime/work_ahead.h"

#include <new>
#include <utility>

#include "runtime/fatal_error.h"

namespace {

// The library's messages join the console text of the thread's capture.
void report_to_console(const char* text) {
  print_console("%s", text);
}

}  // namespace

WorkAhead::WorkAhead() : library_sink_before_(zel_set_report_sink(report_to_console)) {}

WorkAhead::~WorkAhead() {
  zel_set_report_sink(library_sink_before_);
}

bool WorkAhead::run(const std::function<void()>& work) {
  try {
    const FatalDeferral deferral;
    work();
    return true;
  } catch (DeferredFatal& deferred) {
    fatal_ = std::move(deferred.message);
  } catch (const std::bad_alloc&) {
    // Memory that could not be had outside the new-handler's reach (a library's own
    // allocation): the same end as when it is.
    fatal_ = "Malloc failed\n";
  }
  return false;
}

void at_turn(std::string_view console_text, const std::optional<std::string>& fatal) {
  print_captured(console_text);
  if (fatal) fatal_error("%s", fatal->c_str());
}
