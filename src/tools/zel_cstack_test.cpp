/*
 * Checks the string stack's pop order, doubling, empty-pop message, deep copy, memory figure and
 * dump format.
 */
#include "tools/zel_cstack.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

std::string pop(zel_cstack* s) {
  // Wrapping the popped pointer in zel_cstack_string frees it when the helper returns; an empty
  // pop maps to the text <null>.
  zel_cstack_string top(zel_cstack_pop(s));
  return top ? std::string(top.get()) : std::string("<null>");
}

TEST(ZelCstack, PopsInReverseOrderAndReportsEmpty) {
  zel_cstack_ptr s(zel_cstack_new(0));
  EXPECT_EQ(s->capacity, 1);
  zel_cstack_push(s.get(), "F");
  EXPECT_EQ(s->capacity, 2);
  zel_cstack_push(s.get(), "2");
  zel_cstack_push_char(s.get(), '-');
  // The second push found one free slot of two and doubled to 4; the third left two free.
  EXPECT_EQ(s->capacity, 4);
  EXPECT_EQ(pop(s.get()), "-");
  EXPECT_EQ(pop(s.get()), "2");
  EXPECT_EQ(pop(s.get()), "F");
  CaptureStderr();
  EXPECT_EQ(pop(s.get()), "<null>");
  EXPECT_EQ(GetCapturedStderr(), "  tools/zel_cstack : Stack empty !\n");
  // The empty pop resets count to 0, so the next push lands in slot 0.
  EXPECT_EQ(s->count, 0);
  zel_cstack_push(s.get(), "K");
  EXPECT_STREQ(s->elems[0], "K");
}

TEST(ZelCstack, CopyIsIndependentOfTheSource) {
  zel_cstack_ptr s(zel_cstack_new(1));
  for (const char* t : {"F", "D", "+"})
    zel_cstack_push(s.get(), t);
  zel_cstack_ptr c(zel_cstack_copy(s.get()));
  EXPECT_EQ(c->capacity, s->capacity);
  while (c->count > 0)
    pop(c.get());
  ASSERT_EQ(s->count, 3);
  EXPECT_STREQ(s->elems[0], "F");
  EXPECT_STREQ(s->elems[2], "+");
}

TEST(ZelCstack, MemShowAndNullDelete) {
  zel_cstack_ptr s(zel_cstack_new(1));
  zel_cstack_push(s.get(), "F");
  zel_cstack_push(s.get(), "10");
  int32_t mem = zel_cstack_mem(s.get());
  // Two pushes from capacity 1 double it twice, so four slots are counted.
  EXPECT_EQ(mem, static_cast<int32_t>(sizeof(zel_cstack) + 4 * sizeof(char*)));
  CaptureStdout();
  zel_cstack_show(s.get());
  EXPECT_EQ(GetCapturedStdout(), "cstack uses " + std::to_string(mem) +
                                     " bytes of mem with 2 elems on stack, cap = 4\n"
                                     " 01 : |10|\n 00 : |F|\n");
  CaptureStderr();
  EXPECT_EQ(zel_cstack_del(nullptr), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
}

}  // namespace
