/*
 * Tests the console functions through gtest's capture of standard error: the -q rule for progress
 * and warnings, the summary's wording and order of kinds, and a ConsoleCapture collecting one
 * thread's text. The warning counts are shared by every test, so each test resets them before its
 * checks and again at its end.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/settings.h"
#include "testing/settings_guard.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(Console, QuietPrintsNeitherProgressNorWarningsButCountsThem) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  // Runs once printing and once quiet: only the printed text differs, and the summary is the same
  // both times because warnings are counted either way.
  for (bool quiet : {false, true}) {
    settings().quiet = quiet;
    reset_log_warnings();
    CaptureStderr();
    print_progress("%02i ", 7);
    warn_log_line(LogWarning::kUnknownKeyword, "Unknown Key-Word : %s\n", "-");
    // %02i turns 7 into "07 ", and the progress text and the warning join on one line in the order
    // they were printed.
    EXPECT_EQ(GetCapturedStderr(), quiet ? "" : "07 Unknown Key-Word : -\n");
    EXPECT_EQ(log_warning_summary(), "korvane: 1 log line skipped (Unknown Key-Word 1)");
  }
  // Left at zero so later tests see no count from this one.
  reset_log_warnings();
}

TEST(Console, SummaryCountsTheKindsLargestFirst) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  // Quiet, so the "x" lines warned below print nothing and only the counts matter.
  settings().quiet = true;
  struct Case {
    std::vector<std::pair<LogWarning, int>> warnings;
    const char* summary;
  };
  // Skipped kinds and kinds counted with warnings are summed apart (2 unknown item plus 3 unknown
  // weapon gives 5), a total of 1 takes "line", and kinds with equal counts come out in the order
  // LogWarning declares them.
  const Case cases[] = {
      {{}, ""},
      {{{LogWarning::kNoTimeStamp, 2}, {LogWarning::kUnknownKeyword, 10}},
       "korvane: 12 log lines skipped (Unknown Key-Word 10, line without time stamp 2)"},
      {{{LogWarning::kScoreMismatch, 1}}, "korvane: 1 log line with warnings (score mismatch 1)"},
      {{{LogWarning::kUnknownItem, 2},
        {LogWarning::kUnknownClient, 1},
        {LogWarning::kUnknownWeapon, 3},
        {LogWarning::kGameFull, 1}},
       "korvane: 2 log lines skipped (unknown client 1, client refused (game full) 1), 5 with "
       "warnings (unknown weapon 3, unknown item 2)"},
      {{{LogWarning::kConnectWithoutNumber, 1},
        {LogWarning::kConnectedTwice, 1},
        {LogWarning::kUserinfoWithoutName, 1},
        {LogWarning::kPlayerWithoutName, 1}},
       "korvane: 2 log lines skipped (ClientConnect without client number 1, client connected "
       "twice 1), 2 with warnings (userinfo without name 1, player without name 1)"},
  };
  for (const Case& c : cases) {
    // Reset per case, so each summary sees only its own warnings and the empty case gets the empty
    // text.
    reset_log_warnings();
    for (const auto& [kind, count] : c.warnings) {
      for (int i = 0; i < count; ++i)
        warn_log_line(kind, "x\n");
    }
    EXPECT_EQ(log_warning_summary(), c.summary);
  }
  reset_log_warnings();
}

// A capture collects what its thread prints, in order and under the -q rule, counts the
// warnings at once, and leaves other threads printing on standard error.
TEST(Console, CaptureCollectsTheThreadsTextInOrder) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  const std::string long_name(300, 'x');                // longer than the formatting's first try
  for (bool quiet : {false, true}) {
    settings().quiet = quiet;
    reset_log_warnings();
    CaptureStderr();
    std::string collected;
    {
      // Until the closing brace, what this thread prints goes into capture instead of standard
      // error.
      ConsoleCapture capture;
      print_progress("%02i ", 3);
      // Counted here at once, even though its text only reaches the console later.
      warn_log_line(LogWarning::kUnknownItem, "Unknown item : %s\n", long_name.c_str());
      print_console("Unknown KRV-Tag -> %s\n", "<KRV_X>");
      // The other thread has no capture, so its line reaches standard error at once and comes
      // first in the output.
      std::thread([] { print_console("from another thread\n"); }).join();
      // take empties the capture, so the next take sees only what was printed after this one.
      collected = capture.take();
      print_progress("after ");
      // Under -q the progress text is not collected either.
      EXPECT_EQ(capture.take(), quiet ? "" : "after ");
    }
    // The capture is gone by now, so the collected text goes to standard error after the other
    // thread's line.
    print_captured(collected);
    const std::string shown = quiet ? "" : "03 Unknown item : " + long_name + "\n";
    // print_console text is kept even when quiet; only the progress and the warning drop out.
    EXPECT_EQ(GetCapturedStderr(), "from another thread\n" + shown + "Unknown KRV-Tag -> <KRV_X>\n")
        << "quiet " << quiet;
    EXPECT_EQ(log_warning_summary(), "korvane: 1 log line with warnings (unknown item 1)");
  }
  reset_log_warnings();
}

}  // namespace
