/*
 * Checks the digit images for ordinary, zero, prefixed, widest and out-of-range numbers, and
 * checks the date and time formats for several calendar days.
 */
#include "tables/date_images.h"

#include <gtest/gtest.h>

#include "testing/mem_output.h"

namespace {

// Runs write_number_images into an in-memory stream and returns what it wrote.
std::string images(int32_t value, const char* prefix, const char* extension) {
  testing_support::MemOutput out;
  write_number_images(out.file(), value, prefix, extension);
  return out.text();
}

TEST(NumberImages, OneImagePerDigitWithoutLeadingZeros) {
  EXPECT_EQ(images(105, nullptr, nullptr),
            "<img src=\"pix/1.jpg\"><img src=\"pix/0.jpg\"><img src=\"pix/5.jpg\">");
  EXPECT_EQ(images(0, nullptr, nullptr), "<img src=\"pix/0.jpg\">");
  EXPECT_EQ(images(42, "red", "gif"), "<img src=\"pix/red4.gif\"><img src=\"pix/red2.gif\">");
  std::string nines;
  for (int i = 0; i < 9; ++i)
    nines += "<img src=\"pix/9.svg\">";
  // 999999999 is the widest value written: nine digits, each at its own weight.
  EXPECT_EQ(images(999999999, "", "svg"), nines);
  // One past that range, and any negative number, produce no tag at all.
  EXPECT_EQ(images(1000000000, nullptr, nullptr), "");
  EXPECT_EQ(images(-3, nullptr, nullptr), "");
}

TEST(DateAndTime, WriteTheGivenLocalTime) {
  struct Case {
    int year, month, day;
    const char* date;
  };
  const Case cases[] = {{2001, 3, 5, "05.03.2001"},
                        {1999, 12, 31, "31.12.1999"},
                        {2000, 1, 1, "01.01.2000"},
                        {2100, 6, 30, "30.06.2100"}};
  for (const Case& c : cases) {
    // The fields are set by hand, since tm counts years from 1900 and months from 0, and
    // write_date undoes both offsets.
    std::tm when{};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 9;
    testing_support::MemOutput date, time;
    write_date(date.file(), when);
    write_time(time.file(), when);
    EXPECT_EQ(date.text(), c.date);
    EXPECT_EQ(time.text(), "07:05:09");
  }
}

}  // namespace
