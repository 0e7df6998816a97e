/*
 * Routes the library's formatted messages to standard error or to a per-thread sink function.
 */
#include "tools/zel_report.h"

#include <cstdarg>
#include <cstdio>

namespace {

// thread_local gives each thread its own sink; null means standard error.
thread_local zel_report_sink report_sink = nullptr;

}  // namespace

void zel_report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!report_sink) {
    std::vfprintf(stderr, format, args);
    va_end(args);
    return;
  }
  // The library's messages are one short line each.
  char text[512];
  // vsnprintf truncates longer messages to fit the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  report_sink(text);
}

zel_report_sink zel_set_report_sink(zel_report_sink sink) {
  const zel_report_sink before = report_sink;
  report_sink = sink;
  return before;
}
