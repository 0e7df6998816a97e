/*
 * Checks that messages go to a set sink and return to standard error once it is cleared.
 */
#include "tools/zel_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/zel_parray.h"

namespace {

std::string collected;

void collect(const char* text) {
  collected += text;
}

TEST(ZelReport, MessagesGoToTheThreadsSinkOrToStandardError) {
  zel_parray* list = zel_parray_new(1);
  testing::internal::CaptureStderr();
  collected.clear();
  // No sink was set before, so null comes back.
  EXPECT_EQ(zel_set_report_sink(collect), nullptr);
  EXPECT_EQ(zel_parray_get(list, 3), nullptr);
  EXPECT_EQ(zel_set_report_sink(nullptr), collect);
  // With the sink cleared, this message reaches standard error only.
  EXPECT_EQ(zel_parray_get(list, 4), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "  tools/zel_parray : out of bounds-access\n");
  EXPECT_EQ(collected, "  tools/zel_parray : out of bounds-access\n");
  zel_parray_del(list);
}

}  // namespace
