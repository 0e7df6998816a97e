#pragma once
// Where the foundation library's messages go: standard error, or, per thread, a function
// the caller sets (a page written before its turn keeps its console text for its turn).

// Takes one whole message of the library.
using zel_report_sink = void (*)(const char* text);

// Prints a message of the library like fprintf to standard error, or hands the formatted
// text to this thread's sink when one is set.
void zel_report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets this thread's sink (null: standard error); returns the one set before.
zel_report_sink zel_set_report_sink(zel_report_sink sink);
