/*
 * Tests the line reader by writing each case to a temporary file and collecting every line until
 * zel_tfile_eof reports the end, then checks the messages for a missing file and null arguments.
 */
#include "tools/zel_tfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Every line getLine returns until the end of the file, empty ones included.
std::vector<std::string> read_all(const std::string& path) {
  zel_tfile_ptr f(zel_tfile_new(path.c_str()));
  std::vector<std::string> lines;
  if (!zel_tfile_open(f.get())) return {"<absent>"};
  // The end shows only after a read runs into it, so a final line end or an empty file yields one
  // last empty line.
  while (!zel_tfile_eof(f.get())) {
    zel_string_ptr line(zel_tfile_getLine(f.get()));
    const char* text = zel_string_get(line.get());
    lines.emplace_back(text ? text : "");
  }
  return lines;
}

TEST(ZelTfile, LineRules) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  // A CR ends a line, and the LF and CR after it are skipped as leading blanks. Bytes from 128 up
  // read as negative, so they split a line, and byte-order-mark bytes at the start are skipped.
  const Case cases[] = {
      {"blanks and empty lines", "  abc  \n\ndef", {"abc  ", "def"}},
      {"CR LF", "  abc  \r\n\r\ndef", {"abc  ", "def"}},
      {"trailing line end", "abc\n", {"abc", ""}},
      {"tab splits", "1\t2\n", {"1", "2", ""}},
      {"high byte splits", "x\xe9y", {"x", "y"}},
      {"byte-order mark", "\xef\xbb\xbf# c\n", {"# c", ""}},
      {"empty file", "", {""}},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("f.txt", c.content);
    EXPECT_EQ(read_all(path), c.lines) << c.name;
  }
}

TEST(ZelTfile, MissingFileAndNullArguments) {
  testing_support::TempDir dir;
  zel_tfile_ptr f(zel_tfile_new((dir.path() / "none.txt").c_str()));
  EXPECT_EQ(zel_tfile_open(f.get()), 0);
  CaptureStderr();
  EXPECT_EQ(zel_tfile_getLine(f.get()), nullptr);
  EXPECT_EQ(zel_tfile_new(nullptr), nullptr);
  EXPECT_EQ(zel_tfile_del(nullptr), nullptr);
  // Messages appear in call order.
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_tfile : getLine : no open file\n"
            "  tools/zel_tfile : new : NULL-Ptr\n"
            "  tools/zel_tfile : del : NULL-Ptr\n");
}

}  // namespace
