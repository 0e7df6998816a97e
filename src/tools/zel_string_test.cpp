/*
 * Unit tests for the zel_string routines. Each test builds strings through make or zel_string_new
 * and holds them in zel_string_ptr so they are deleted at scope end, then checks text, length and
 * memory counts. Error paths are checked by capturing standard error and comparing the exact
 * report line, which names the source path and the operation.
 */
#include "tools/zel_string.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// A null text gives an empty string, as the last test shows.
zel_string_ptr make(const char* text) {
  return zel_string_ptr(zel_string_new_copy(text));
}

TEST(ZelString, NewStringIsEmptyWithoutText) {
  zel_string_ptr s(zel_string_new());
  EXPECT_EQ(zel_string_length(s.get()), 0);
  EXPECT_EQ(zel_string_get(s.get()), nullptr);
  // Memory counts the struct alone while no text is held.
  EXPECT_EQ(zel_string_mem(s.get()), static_cast<int32_t>(sizeof(zel_string)));
}

TEST(ZelString, AppendingCharactersGrowsTextAndMemory) {
  zel_string_ptr s(zel_string_new());
  for (char c : std::string("abc"))
    EXPECT_EQ(zel_string_append_single_char(s.get(), c), 1);
  EXPECT_STREQ(zel_string_get(s.get()), "abc");
  EXPECT_EQ(zel_string_length(s.get()), 3);
  // Memory grows by one byte per character, so three characters add 3 with nothing counted for a
  // terminator.
  EXPECT_EQ(zel_string_mem(s.get()), static_cast<int32_t>(sizeof(zel_string)) + 3);
  EXPECT_EQ(zel_string_append_char(s.get(), "de"), 1);
  zel_string_ptr tail = make("fg");
  EXPECT_EQ(zel_string_append(s.get(), tail.get()), 1);
  EXPECT_STREQ(zel_string_get(s.get()), "abcdefg");
  EXPECT_EQ(zel_string_length(s.get()), 7);
}

TEST(ZelString, CharReportsOutOfBoundsAndNull) {
  zel_string_ptr s = make("abc");
  EXPECT_EQ(zel_string_char(s.get(), 2), 'c');
  // Index 3 is one past the last character and -1 is below zero; both give 0 with the same
  // message.
  for (int index : {3, -1}) {
    CaptureStderr();
    EXPECT_EQ(zel_string_char(s.get(), index), 0);
    EXPECT_EQ(GetCapturedStderr(), "  tools/zel_string : char : out of bounds\n") << index;
  }
  CaptureStderr();
  EXPECT_EQ(zel_string_char(nullptr, 0), 0);
  EXPECT_EQ(GetCapturedStderr(), "  tools/zel_string : char : NULL-Ptr\n");
}

TEST(ZelString, CompareHonoursIgnoreCase) {
  zel_string_ptr s = make("ABC");
  EXPECT_EQ(zel_string_compare_charptr(s.get(), "abc", 1), 0);
  // A third argument of 1 ignores case; with 0, upper and lower case differ, and ABC sorts before
  // ABD.
  EXPECT_NE(zel_string_compare_charptr(s.get(), "abc", 0), 0);
  EXPECT_LT(zel_string_compare_charptr(s.get(), "ABD", 0), 0);
}

TEST(ZelString, NullArgumentsReportTheirOperation) {
  struct Case {
    const char* name;
    int (*call)();
    int result;
    const char* message;
  };
  // Each lambda calls one routine with a null string. Length gives -1 and mem gives 0 without any
  // message, and del's null result is mapped to 7 so it fits the int table. The show message uses
  // an equals sign, not a colon.
  const Case cases[] = {
      {"compare", [] { return zel_string_compare_charptr(nullptr, "x", 0); }, 0,
       "  tools/zel_string : compare_charptr : NULL-Ptr\n"},
      {"length", [] { return static_cast<int>(zel_string_length(nullptr)); }, -1, ""},
      {"mem", [] { return static_cast<int>(zel_string_mem(nullptr)); }, 0, ""},
      {"append", [] { return zel_string_append(nullptr, nullptr); }, 0,
       "  tools/zel_string : append : NULL-Ptr\n"},
      {"append_char", [] { return zel_string_append_char(nullptr, "x"); }, 0,
       "  tools/zel_string : append_char : NULL-Ptr\n"},
      {"append_single_char", [] { return zel_string_append_single_char(nullptr, 'x'); }, 0,
       "  tools/zel_string : append_single_char : NULL-Ptr\n"},
      {"shiftLeft", [] { return zel_string_shiftLeft(nullptr, 1); }, 0,
       "  tools/zel_string : shiftLeft : NULL-Ptr\n"},
      {"show", [] { return zel_string_show(nullptr); }, 0,
       "  tools/zel_string : show = NULL-Ptr\n"},
      {"del", [] { return zel_string_del(nullptr) == nullptr ? 7 : 0; }, 7,
       "  tools/zel_string : del : NULL-Ptr\n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(GetCapturedStderr(), c.message) << c.name;
  }
  EXPECT_EQ(zel_string_get(nullptr), nullptr);
}

TEST(ZelString, BetweenTakesFieldsOfTwoCharactersOrMore) {
  struct Case {
    const char* line;
    const char* field;  // null: no field
  };
  // A field is the text between the first two delimiters and must hold two characters or more. A
  // one-character or empty first field yields null rather than moving on to the next field, and
  // one delimiter or none yields null too.
  const Case cases[] = {
      {"\"arena1\" \"Gate\"", "arena1"}, {"\"x\" \"Gate\"", nullptr}, {"\"xy\"", "xy"},
      {"only \"one quote", nullptr},     {"no quotes", nullptr},      {"\"\" \"ab\"", nullptr},
  };
  for (const Case& c : cases) {
    zel_string_ptr s = make(c.line);
    zel_string_ptr field(zel_string_between(s.get(), '"'));
    if (c.field) {
      ASSERT_NE(field, nullptr) << c.line;
      EXPECT_STREQ(zel_string_get(field.get()), c.field) << c.line;
    } else {
      EXPECT_EQ(field, nullptr) << c.line;
    }
    EXPECT_STREQ(zel_string_get(s.get()), c.line) << "source unchanged";
  }
  // A new string holds null text, so between fails with the shiftLeft report.
  zel_string_ptr empty(zel_string_new());
  CaptureStderr();
  EXPECT_EQ(zel_string_between(empty.get(), '"'), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "  tools/zel_string : shiftLeft : NULL-Ptr\n");
}

TEST(ZelString, ShiftLeftDropsLeadingCharacters) {
  zel_string_ptr s = make("abcdef");
  EXPECT_EQ(zel_string_shiftLeft(s.get(), 2), 1);
  EXPECT_STREQ(zel_string_get(s.get()), "cdef");
  EXPECT_EQ(zel_string_length(s.get()), 4);
  // Shifting by the whole length of 6 or more empties the string and returns 0; shifting by 4
  // leaves two characters and returns 1.
  for (int n : {6, 4, 100}) {
    zel_string_ptr t = make("abcdef");
    int expected = n < 6 ? 1 : 0;
    EXPECT_EQ(zel_string_shiftLeft(t.get(), n), expected) << n;
    if (n >= 6) {
      EXPECT_EQ(zel_string_get(t.get()), nullptr);
      EXPECT_EQ(zel_string_length(t.get()), 0);
    }
  }
  zel_string_ptr emptied = make("ab");
  zel_string_shiftLeft(emptied.get(), 2);
  CaptureStderr();
  // Once emptied, the text is null, so a further shift is reported as a null pointer even though
  // the string itself exists.
  EXPECT_EQ(zel_string_shiftLeft(emptied.get(), 1), 0);
  EXPECT_EQ(GetCapturedStderr(), "  tools/zel_string : shiftLeft : NULL-Ptr\n");
}

TEST(ZelString, ShowDumpsOnStandardOutput) {
  zel_string_ptr s = make("hi");
  CaptureStdout();
  EXPECT_EQ(zel_string_show(s.get()), 1);
  // Bytes used are sizeof plus the length of 2.
  EXPECT_EQ(GetCapturedStdout(), " zel_string: " + std::to_string(sizeof(zel_string) + 2) +
                                     " bytes used, 2 length\n content   : ->hi<-\n");
}

TEST(ZelString, CopiesAndTakesAreIndependent) {
  zel_string_ptr a = make("abc");
  zel_string_ptr b(zel_string_copy(a.get()));
  // Appending to the source after copying leaves the copy unchanged.
  zel_string_append_char(a.get(), "d");
  EXPECT_STREQ(zel_string_get(b.get()), "abc");
  zel_string_ptr taken(zel_string_new_take(strdup("xyz")));
  EXPECT_EQ(zel_string_length(taken.get()), 3);
  zel_string_ptr from_null(zel_string_new_copy(nullptr));
  EXPECT_EQ(zel_string_length(from_null.get()), 0);
}

}  // namespace
