/*
 * Routes console output and counts log warnings. Each thread can have a capture, which collects
 * its text in place of standard error, or a record, which keeps a copy of what reaches standard
 * error; when a thread has both, the capture wins. The warning counters are shared by every
 * thread, and log_warning_summary builds the end-of-run line from them.
 */
#include "runtime/console.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <string_view>
#include <utility>

#include "runtime/settings.h"

namespace {

// One row per LogWarning kind; `skipped` puts the kind in the summary's "skipped" group or in its
// "with warnings" group.
struct WarningKind {
  LogWarning kind;
  std::string_view label;  // in the summary line
  bool skipped;            // the line was left out of the counting
};

// In the order of LogWarning.
constexpr WarningKind kWarningKinds[] = {
    {LogWarning::kUnknownKeyword, "Unknown Key-Word", true},
    {LogWarning::kNoTimeStamp, "line without time stamp", true},
    {LogWarning::kUnknownClient, "unknown client", true},
    {LogWarning::kConnectWithoutNumber, "ClientConnect without client number", true},
    {LogWarning::kConnectedTwice, "client connected twice", true},
    {LogWarning::kGameFull, "client refused (game full)", true},
    {LogWarning::kUnknownItem, "unknown item", false},
    {LogWarning::kUnknownWeapon, "unknown weapon", false},
    {LogWarning::kUserinfoWithoutName, "userinfo without name", false},
    {LogWarning::kScoreMismatch, "score mismatch", false},
    {LogWarning::kPlayerWithoutName, "player without name", false},
    {LogWarning::kUnknownStatsField, "unknown Weapon_Stats field", false},
    {LogWarning::kServerTimeWithoutDate, "ServerTime without date", false},
};
constexpr size_t kKinds = std::size(kWarningKinds);

// warning_counts and kWarningKinds are indexed by the numeric value of a LogWarning, so the table
// must list the kinds in enum order; this check fails the build if it does not.
constexpr bool kinds_in_order() {
  for (size_t i = 0; i < kKinds; ++i) {
    if (static_cast<size_t>(kWarningKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(kinds_in_order(), "kWarningKinds follows the order of LogWarning");

// Shared by all threads and only incremented with relaxed atomics, so counts from parallel parsing
// add up without a lock.
std::array<std::atomic<long>, kKinds> warning_counts{};

// The text collected by this thread's capture, or null: the thread prints on standard
// error.
thread_local std::string* captured_text = nullptr;

// The text this thread's record keeps of what it prints on standard error, or null.
thread_local std::string* recorded_text = nullptr;

// Appends what format and args print to text.
void append_printed(std::string& text, const char* format, va_list args) {
  // The first vsnprintf consumes args, so a copy is kept for the second pass when the text is too
  // long for the buffer.
  va_list again;
  va_copy(again, args);
  char small[256];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  // A formatting error appends nothing.
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(length) < sizeof small) {
    text.append(small, static_cast<size_t>(length));
  } else {
    // For a 300-byte message, length is 300 (at least 256), so the string grows by 301 to make
    // room for vsnprintf's terminating NUL and is then trimmed back by one.
    const size_t start = text.size();
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    text.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

// Prints like vfprintf on standard error (kept by the thread's record, when it has one),
// or appends to the thread's capture.
void print_to_console(const char* format, va_list args) {
  if (captured_text) {
    append_printed(*captured_text, format, args);
  } else if (recorded_text) {
    const size_t start = recorded_text->size();
    append_printed(*recorded_text, format, args);
    // Only the bytes just appended are written, so standard error and the record hold the same
    // text.
    std::fwrite(recorded_text->data() + start, 1, recorded_text->size() - start, stderr);
  } else {
    std::vfprintf(stderr, format, args);
  }
}

// "N (label n, label n)" for the kinds counted that are (or are not) skipped lines, the
// largest count first; the total in `total`.
std::string kinds_text(bool skipped, long& total) {
  std::array<size_t, kKinds> order;
  for (size_t i = 0; i < kKinds; ++i)
    order[i] = i;
  // stable_sort keeps the enum order among kinds with equal counts; with counts {2, 0, 5}, the
  // order is 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
    return warning_counts[a].load() > warning_counts[b].load();
  });
  std::string list;
  total = 0;
  for (size_t i : order) {
    if (warning_counts[i] == 0 || kWarningKinds[i].skipped != skipped) continue;
    if (!list.empty()) list += ", ";
    list += std::string(kWarningKinds[i].label) + " " + std::to_string(warning_counts[i].load());
    total += warning_counts[i];
  }
  return list;
}

}  // namespace

void print_progress(const char* format, ...) {
  // Quiet mode silences progress only; print_console still prints.
  if (settings().quiet) return;
  va_list args;
  va_start(args, format);
  print_to_console(format, args);
  va_end(args);
}

void print_console(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print_to_console(format, args);
  va_end(args);
}

ConsoleCapture::ConsoleCapture() {
  captured_text = &text_;
}

ConsoleCapture::~ConsoleCapture() {
  captured_text = nullptr;
}

std::string ConsoleCapture::take() {
  std::string text = std::move(text_);
  // A moved-from string has an unspecified value, so it is cleared to leave the capture empty for
  // the next text.
  text_.clear();
  return text;
}

ConsoleRecord::ConsoleRecord() {
  recorded_text = &text_;
}

ConsoleRecord::~ConsoleRecord() {
  recorded_text = nullptr;
}

// Replays text gathered by an earlier capture as if it were printed now.
void print_captured(std::string_view text) {
  if (captured_text) {
    captured_text->append(text);
    return;
  }
  if (recorded_text) recorded_text->append(text);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void warn_log_line(LogWarning kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwarn_log_line(kind, format, args);
  va_end(args);
}

void vwarn_log_line(LogWarning kind, const char* format, va_list args) {
  // Counted before the quiet check, so the summary includes warnings that were never printed.
  warning_counts[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
  if (settings().quiet) return;
  print_to_console(format, args);
}

std::string log_warning_summary() {
  long skipped = 0, noted = 0;
  const std::string skipped_kinds = kinds_text(true, skipped);
  const std::string noted_kinds = kinds_text(false, noted);
  // Returns the empty string when no warning was counted.
  if (skipped == 0 && noted == 0) return "";
  std::string summary = "korvane: ";
  if (skipped > 0) {
    summary += std::to_string(skipped) + (skipped == 1 ? " log line" : " log lines") +
               " skipped (" + skipped_kinds + ")";
  }
  if (noted > 0) {
    // With both groups present, the second count drops the "log lines" noun, e.g. "korvane: 3 log
    // lines skipped (unknown client 2, Unknown Key-Word 1), 1 with warnings (unknown item 1)".
    summary += skipped > 0 ? ", " + std::to_string(noted)
                           : std::to_string(noted) + (noted == 1 ? " log line" : " log lines");
    summary += " with warnings (" + noted_kinds + ")";
  }
  return summary;
}

std::vector<long> log_warning_counts() {
  std::vector<long> counts;
  for (const std::atomic<long>& count : warning_counts)
    counts.push_back(count.load());
  return counts;
}

void set_log_warning_counts(const std::vector<long>& counts) {
  // Copies the shorter of the two lengths: extra entries are ignored, and kinds beyond counts keep
  // their current value.
  for (size_t i = 0; i < kKinds && i < counts.size(); ++i)
    warning_counts[i].store(counts[i]);
}

void reset_log_warnings() {
  for (std::atomic<long>& count : warning_counts)
    count.store(0);
}
