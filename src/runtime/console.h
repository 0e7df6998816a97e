#pragma once
// The console of a run (standard error) beside its errors: the progress text and the
// warnings about lines of the log. With -q (settings().quiet) neither is printed; the
// warnings are counted by kind, and the run ends with one line that sums them up.
// Errors (a file not opened, a template not found) are printed by their code as ever.
// A thread that works ahead of the run's order (reading a piece of the log, writing a page
// before its turn) collects its console text in a ConsoleCapture, and the run prints the
// collected text in its own order.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Progress of a run (game numbers, the phase lines, the marks of pages and charts) and
// its notes that are no errors (no maps.txt). Printed on standard error like fprintf,
// unless quiet.
void print_progress(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Console text printed even with -q (a tag the templates do not know, a chart or page
// that cannot be written): like fprintf to standard error.
void print_console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While it lives, what print_progress, print_console and warn_log_line print on the thread
// that made it goes into the capture instead of standard error, in the same order and
// under the same -q rule (warnings are counted at once all the same). One capture at a
// time per thread; a capture is used by the thread that made it.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // The text collected so far, taken out of the capture (which goes on collecting).
  std::string take();

 private:
  std::string text_;
};

// While it lives, what the thread that made it prints on standard error through
// print_progress, print_console and print_captured is kept as well (text()): a run keeps
// what its pages printed, to print it again when it keeps them all. What goes into a
// capture is kept once the capture's text is printed. One record at a time per thread.
class ConsoleRecord {
 public:
  ConsoleRecord();
  ~ConsoleRecord();
  ConsoleRecord(const ConsoleRecord&) = delete;
  ConsoleRecord& operator=(const ConsoleRecord&) = delete;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Prints text a capture collected on standard error (or into this thread's capture, when
// it has one).
void print_captured(std::string_view text);

// What a warning about a line of the log says happened to it.
enum class LogWarning {
  kUnknownKeyword,         // the line was skipped
  kNoTimeStamp,            // skipped
  kUnknownClient,          // skipped
  kConnectWithoutNumber,   // skipped
  kConnectedTwice,         // skipped
  kGameFull,               // skipped: the client was refused
  kUnknownItem,            // the pickup is counted, not the item
  kUnknownWeapon,          // the kill is counted under no weapon
  kUserinfoWithoutName,    // the rest of the userinfo is read
  kScoreMismatch,          // the server's score differs from the counted frags
  kPlayerWithoutName,      // a player left the game without a name
  kUnknownStatsField,      // the other fields of the Weapon_Stats line are read
  kServerTimeWithoutDate,  // the game has no date
};

// Prints a warning about a line of the log like fprintf, unless quiet, and counts it
// under its kind. Counting is safe from several threads.
void warn_log_line(LogWarning kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// warn_log_line with the arguments in a va_list (for warnings formatted by a helper).
void vwarn_log_line(LogWarning kind, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// The summary of the warnings counted so far, or an empty text when there were none:
// "korvane: 12 log lines skipped (Unknown Key-Word 10, line without time stamp 2)", the
// kinds by count, highest first; warnings about lines that were still counted follow as
// ", 3 with warnings (score mismatch 3)".
std::string log_warning_summary();

// Forgets the counts (a new run starts).
void reset_log_warnings();

// The counts of the warnings so far, by kind, and putting them back: lines read again (a
// game's stored lines) were counted when they were first read.
std::vector<long> log_warning_counts();
void set_log_warning_counts(const std::vector<long>& counts);
