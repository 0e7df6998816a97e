/*
 * Tests the console's output under the quiet setting, and the closing summary of log warnings,
 * which sorts skipped lines and lines with warnings by kind. The warning counts are shared state.
 * So each test resets them before every case and once more at the end, and a guard puts the
 * settings back.
 */
#include "log/console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "log/settings.h"
#include "testing/settings_guard.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(Console, QuietPrintsNeitherProgressNorWarningsButCountsThem) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  for (bool quiet : {false, true}) {
    settings().quiet = quiet;
    reset_log_warnings();
    CaptureStderr();
    print_progress("%02i ", 7);
    warn_log_line(LogWarning::kUnknownKeyword, "Unknown Key-Word : %s\n", "-");
    // The progress mark has no newline, so the warning follows it on the same line. Quiet drops
    // both, but the count below still holds.
    EXPECT_EQ(GetCapturedStderr(), quiet ? "" : "07 Unknown Key-Word : -\n");
    EXPECT_EQ(log_warning_summary(), "korvane: 1 log line skipped (Unknown Key-Word 1)");
  }
  reset_log_warnings();
}

TEST(Console, SummaryCountsTheKindsLargestFirst) {
  const testing_support::SettingsGuard settings_guard;  // the settings go back as they were
  settings().quiet = true;
  struct Case {
    std::vector<std::pair<LogWarning, int>> warnings;
    const char* summary;
  };
  // The first case shows that no warnings give an empty summary. The others show skipped kinds and
  // warned kinds in separate groups, each with the larger count first, and "line" used only for a
  // single line.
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
    reset_log_warnings();
    for (const auto& [kind, count] : c.warnings) {
      for (int i = 0; i < count; ++i)
        warn_log_line(kind, "x\n");
    }
    EXPECT_EQ(log_warning_summary(), c.summary);
  }
  reset_log_warnings();
}

}  // namespace
