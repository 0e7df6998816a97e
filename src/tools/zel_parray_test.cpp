/*
 * Checks the pointer array: push growth, bounds messages, deletion that leaves pointed objects
 * alone, the two setters and their growth, copying and the dump.
 */
#include "tools/zel_parray.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Three globals give distinct addresses to store and compare.
int a_value = 1, b_value = 2, c_value = 3;

TEST(ZelParray, PushGetAndGrowth) {
  zel_parray_ptr a(zel_parray_new(0));
  EXPECT_EQ(a->capacity, 1);
  zel_parray_push(a.get(), &a_value);
  zel_parray_push(a.get(), &b_value);
  zel_parray_push(a.get(), &c_value);
  // Pushes at counts 0 and 1 doubled 1 to 2 to 4.
  EXPECT_EQ(a->capacity, 4);
  EXPECT_EQ(zel_parray_length(a.get()), 3);
  EXPECT_EQ(zel_parray_get(a.get(), 1), &b_value);
  EXPECT_EQ(zel_parray_mem(a.get()), static_cast<int32_t>(sizeof(zel_parray) + 4 * sizeof(void*)));
  CaptureStderr();
  // Index 3 is inside capacity 4 but past count 3, so it is refused.
  EXPECT_EQ(zel_parray_get(a.get(), 3), nullptr);
  EXPECT_EQ(zel_parray_get(nullptr, 0), nullptr);
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_parray : out of bounds-access\n"
            "  tools/zel_parray : out of bounds-access\n");
}

TEST(ZelParray, DelLeavesPointedObjectsAndReportsNull) {
  zel_parray* a = zel_parray_new(2);
  zel_parray_push(a, &a_value);
  EXPECT_EQ(zel_parray_del(a), nullptr);
  // Deleting frees only the slot array, so the stored object keeps its value.
  EXPECT_EQ(a_value, 1);
  CaptureStderr();
  EXPECT_EQ(zel_parray_del(nullptr), nullptr);
  EXPECT_EQ(zel_parray_push(nullptr, &a_value), 0);
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_parray : NULL-ptr\n  tools/zel_parray : NULL-pointer access\n");
  EXPECT_EQ(zel_parray_length(nullptr), -1);
  EXPECT_EQ(zel_parray_mem(nullptr), 0);
}

TEST(ZelParray, SettersGrowByDoublingPastTheTarget) {
  zel_parray_ptr a(zel_parray_new(2));
  zel_parray_push(a.get(), &a_value);
  EXPECT_EQ(zel_parray_safe_set(a.get(), &b_value, 0), 1);
  EXPECT_EQ(zel_parray_get(a.get(), 0), &b_value);
  CaptureStderr();
  // Index 1 is within capacity 2 but not below count 1.
  EXPECT_EQ(zel_parray_safe_set(a.get(), &b_value, 1), 0);
  EXPECT_EQ(zel_parray_safe_set(nullptr, &b_value, 0), 0);
  EXPECT_EQ(zel_parray_set(nullptr, &b_value, 0), 0);
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_parray : SAFE_SET out of bounds\n"
            "  tools/zel_parray : out of bounds-access\n"
            "  tools/zel_parray : out of bounds-access\n");

  EXPECT_EQ(zel_parray_set(a.get(), &c_value, 9), 1);
  // Index 9 past capacity 2 yields capacity 16, and count becomes 10.
  EXPECT_EQ(a->capacity, 16);
  EXPECT_EQ(zel_parray_get(a.get(), 9), &c_value);
  // Growth keeps the element stored before it.
  EXPECT_EQ(zel_parray_get(a.get(), 0), &b_value);

  EXPECT_EQ(zel_parray_set_length(a.get(), 16), 1);
  // A length equal to the capacity 16 still grows it, to 32.
  EXPECT_EQ(a->capacity, 32);
  EXPECT_EQ(zel_parray_length(a.get()), 16);
  EXPECT_EQ(zel_parray_set_length(a.get(), 1), 1);
  EXPECT_EQ(zel_parray_length(a.get()), 1);
}

TEST(ZelParray, CopyAndShow) {
  zel_parray_ptr a(zel_parray_new(1));
  zel_parray_push(a.get(), &a_value);
  zel_parray_ptr b(zel_parray_copy(a.get()));
  EXPECT_EQ(zel_parray_get(b.get(), 0), &a_value);
  CaptureStdout();
  EXPECT_EQ(zel_parray_show(b.get()), 1);
  EXPECT_EQ(zel_parray_show(nullptr), 0);
  // The copy has the source's capacity 2.
  EXPECT_EQ(GetCapturedStdout(), "1 elements in parray, capacity for 2, " +
                                     std::to_string(zel_parray_mem(b.get())) + " bytes used\n");
}

}  // namespace
