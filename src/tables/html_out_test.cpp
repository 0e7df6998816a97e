#include "tables/html_out.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "testing/mem_output.h"

namespace {

using testing_support::html_of;

// What fprintf writes for the same fragments, the bytes the appender must match.
std::string printed(const char* format, int value) {
  return html_of([&](std::FILE* out) { std::fprintf(out, format, value); });
}

TEST(HtmlOut, IntegersAndCellsWriteWhatPrintfWrites) {
  const int values[] = {0, 1, -1, 9, 10, 99, 100, 12345, -12345, 1000000000, INT_MAX, INT_MIN};
  const std::string long_text(300, 'x');  // longer than a cell gathers in one piece
  for (int value : values) {
    EXPECT_EQ(html_of([&](std::FILE* out) { write_int(out, value); }), printed("%i", value))
        << value;
    EXPECT_EQ(
        html_of([&](std::FILE* out) { write_fragments(out, "<td align=center>", value, "</td>"); }),
        printed("<td align=center>%i</td>", value))
        << value;
    EXPECT_EQ(html_of([&](std::FILE* out) { write_fragments(out, long_text, value, "</td>\n"); }),
              printed((long_text + "%i</td>\n").c_str(), value))
        << value;
  }
}

TEST(HtmlOut, TextCellsStopAtTheTextsEnd) {
  struct Case {
    std::string before, text, after, html;
  };
  const std::string long_text(300, 'y');
  const Case cases[] = {
      {"<tr bgcolor=\"", "#ff0000", "\">\n", "<tr bgcolor=\"#ff0000\">\n"},
      {"<td>", "", "</td>", "<td></td>"},
      {"", long_text, "!", long_text + "!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(html_of([&](std::FILE* out) { write_fragments(out, c.before, c.text, c.after); }),
              c.html)
        << c.text;
  // A c_str() holding a NUL byte writes up to it, as "%s" does.
  const std::string with_nul("ab\0cd", 5);
  EXPECT_EQ(html_of([&](std::FILE* out) { write_fragments(out, "<", with_nul.c_str(), ">"); }),
            "<ab>");
  EXPECT_EQ(html_of([](std::FILE* out) { write_text(out, "<td> </td>\n"); }), "<td> </td>\n");
}

// A buffer that gathers many fragments, far more than it holds at once, writes them all in
// their order, the row's cells as fprintf wrote them one by one.
TEST(HtmlOut, ABufferOfManyFragmentsWritesThemInOrder) {
  const std::string long_text(300, 'z');
  const std::string gathered = html_of([&](std::FILE* out) {
    FragmentBuffer row(out);
    for (int i = -50; i < 50; ++i)
      write_fragments(row, "<td align=center>", i * 1000003, "</td>");
    write_fragments(row, long_text, "</tr>");
  });
  const std::string printed_row = html_of([&](std::FILE* out) {
    for (int i = -50; i < 50; ++i)
      std::fprintf(out, "<td align=center>%i</td>", i * 1000003);
    std::fprintf(out, "%s</tr>", long_text.c_str());
  });
  EXPECT_EQ(gathered, printed_row);
}

}  // namespace
