/*
 * Checks the integer array: capacity clamping, the doubling points of single and batched pushes,
 * memory figures, bounds and null messages, extremes, copying and the dump.
 */
#include "tools/zel_iarray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Starts from capacity 1, so the pushes pass through every doubling step.
zel_iarray_ptr make(std::initializer_list<int32_t> values) {
  zel_iarray_ptr a(zel_iarray_new(1));
  for (int32_t v : values)
    zel_iarray_push(a.get(), v);
  return a;
}

TEST(ZelIarray, NewClampsCapacityToOne) {
  for (int32_t requested : {0, -5, 1}) {
    zel_iarray_ptr a(zel_iarray_new(requested));
    EXPECT_EQ(a->capacity, 1) << requested;
    EXPECT_EQ(zel_iarray_length(a.get()), 0);
  }
}

TEST(ZelIarray, PushDoublesWhenOneSlotIsLeft) {
  zel_iarray_ptr a(zel_iarray_new(1));
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(zel_iarray_push(a.get(), i * 10), 1);
    capacities.push_back(a->capacity);
  }
  // Each push grows when count is at least capacity - 1: count 0 of 1, 1 of 2, 3 of 4 and 7 of 8
  // double, giving this series.
  EXPECT_EQ(capacities, (std::vector<int32_t>{2, 4, 4, 8, 8, 8, 8, 16, 16}));
  EXPECT_EQ(zel_iarray_get(a.get(), 8), 80);
  // Index 9 is the first slot past count 9, still inside capacity 16.
  EXPECT_EQ(a->elems[9], 0) << "slots beyond count are cleared";

  zel_iarray_ptr four(zel_iarray_new(4));
  for (int32_t i = 0; i < 3; ++i)
    zel_iarray_push(four.get(), i);
  EXPECT_EQ(four->capacity, 4);
  // Three elements leave one free slot of four, so the fourth push doubles to 8.
  zel_iarray_push(four.get(), 3);
  EXPECT_EQ(four->capacity, 8);
}

// Pushing values all at once leaves the array as pushing them one by one does: the same
// elements, the same capacity (the memory a game counts), the free slots cleared.
TEST(ZelIarray, PushAllIsPushesOneByOne) {
  // Starting capacities, prefilled counts and batch sizes are crossed, including an empty batch
  // and batches that span several doublings.
  for (const int32_t capacity : {1, 3, 4}) {
    for (const int32_t before : {0, 1, 2, 5}) {
      for (const int32_t n : {0, 1, 2, 3, 7, 8, 30}) {
        zel_iarray_ptr one(zel_iarray_new(capacity)), all(zel_iarray_new(capacity));
        std::vector<int32_t> values;
        for (int32_t i = 0; i < before; ++i) {
          zel_iarray_push(one.get(), -i);
          zel_iarray_push(all.get(), -i);
        }
        for (int32_t i = 0; i < n; ++i) {
          values.push_back(i * 7 + 1);
          zel_iarray_push(one.get(), values.back());
        }
        EXPECT_EQ(zel_iarray_push_all(all.get(), values.data(), n), 1);
        const std::string what =
            std::to_string(capacity) + " " + std::to_string(before) + " " + std::to_string(n);
        ASSERT_EQ(all->capacity, one->capacity) << what;
        ASSERT_EQ(all->count, one->count) << what;
        // The whole slot range is compared, so the cleared slots beyond count must match too.
        EXPECT_EQ(std::vector<int32_t>(all->elems, all->elems + all->capacity),
                  std::vector<int32_t>(one->elems, one->elems + one->capacity))
            << what;
      }
    }
  }
}

TEST(ZelIarray, MemFollowsCapacityNotCount) {
  zel_iarray_ptr a(zel_iarray_new(4));
  int32_t base = static_cast<int32_t>(sizeof(zel_iarray));
  // Four int32_t slots add 16 bytes; a push below the doubling point leaves the figure unchanged.
  EXPECT_EQ(zel_iarray_mem(a.get()), base + 16);
  zel_iarray_push(a.get(), 1);
  EXPECT_EQ(zel_iarray_mem(a.get()), base + 16);
  EXPECT_EQ(zel_iarray_mem(nullptr), 0);
  EXPECT_EQ(zel_iarray_length(nullptr), -1);
}

TEST(ZelIarray, GetOutsideTheElementsReports) {
  zel_iarray_ptr a = make({7, 8, 9});
  // 3 is one past the last of three elements, -1 below the first.
  for (int32_t index : {3, -1}) {
    CaptureStderr();
    EXPECT_EQ(zel_iarray_get(a.get(), index), -1);
    EXPECT_EQ(GetCapturedStderr(), "  tools/zel_iarray : out of bounds-access\n") << index;
  }
  CaptureStderr();
  // A null array gets the same out-of-bounds message as a bad index.
  EXPECT_EQ(zel_iarray_get(nullptr, 0), -1);
  EXPECT_EQ(GetCapturedStderr(), "  tools/zel_iarray : out of bounds-access\n");
}

TEST(ZelIarray, MaxMinAndCountOf) {
  struct Case {
    std::initializer_list<int32_t> values;
    int32_t max, min, fives;
  };
  // An empty array gives 0 for max, min and count alike.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{3, -7, 3}, 3, -7, 0},
      {{5, 1, 5, 5}, 5, 1, 3},
      {{-4}, -4, -4, 0},
  };
  for (const Case& c : cases) {
    zel_iarray_ptr a = make(c.values);
    EXPECT_EQ(zel_iarray_max(a.get()), c.max);
    EXPECT_EQ(zel_iarray_min(a.get()), c.min);
    EXPECT_EQ(zel_iarray_count_of(a.get(), 5), c.fives);
  }
}

TEST(ZelIarray, NullArgumentsReport) {
  CaptureStderr();
  EXPECT_EQ(zel_iarray_max(nullptr), 0);
  EXPECT_EQ(zel_iarray_min(nullptr), 0);
  EXPECT_EQ(zel_iarray_push(nullptr, 1), 0);
  EXPECT_EQ(zel_iarray_del(nullptr), nullptr);
  EXPECT_EQ(zel_iarray_show(nullptr), 0);
  // Five calls give four lines: a null show returns 0 silently.
  EXPECT_EQ(GetCapturedStderr(),
            "  tools/zel_iarray : NULL-pointer access\n"
            "  tools/zel_iarray : NULL-pointer access\n"
            "  tools/zel_iarray : NULL-pointer access\n"
            "  tools/zel_iarray : del : NULL-Ptr\n");
}

TEST(ZelIarray, CopyIsIndependent) {
  zel_iarray_ptr a = make({1, 2, 3});
  zel_iarray_ptr b(zel_iarray_copy(a.get()));
  zel_iarray_push(a.get(), 4);
  EXPECT_EQ(zel_iarray_length(b.get()), 3);
  // The copy keeps the source's capacity 4, reached by three pushes from 1, and does not see the
  // later push.
  EXPECT_EQ(b->capacity, 4);
  EXPECT_EQ(zel_iarray_get(b.get(), 2), 3);
}

TEST(ZelIarray, ShowDumpsEveryElement) {
  zel_iarray_ptr a = make({5, -2});
  CaptureStdout();
  EXPECT_EQ(zel_iarray_show(a.get()), 1);
  // Two pushes from capacity 1 leave capacity 4.
  EXPECT_EQ(GetCapturedStdout(), "2 elements in iarray, capacity for 4, " +
                                     std::to_string(zel_iarray_mem(a.get())) +
                                     " bytes used\n0 : 5\n1 : -2\n");
}

}  // namespace
