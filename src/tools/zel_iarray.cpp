/*
 * Integer-array entry points that pass this file's path to the shared zel_array_core helpers for
 * creation, copying, freeing, bounds checks and pushes, so their messages name tools/zel_iarray.
 * The counting, extreme and dump functions scan the elements in use directly.
 */
#include "tools/zel_iarray.h"

#include <cstdio>

#include "tools/zel_array_core.h"
#include "tools/zel_report.h"

namespace {

const char kIarrayPath[] = "tools/zel_iarray";

// Scans for the extreme element; better(a, b) is true when a should replace b.
template <typename Better>
int32_t extreme(const zel_iarray* a, Better better) {
  if (!a) {
    zel_report("  %s : NULL-pointer access\n", kIarrayPath);
    return 0;
  }
  if (a->count == 0) return 0;
  // The scan starts from the first element; for {3, -7, 3} max stays 3, since neither later value
  // is strictly greater.
  int32_t value = a->elems[0];
  for (int32_t i = 1; i < a->count; ++i) {
    if (better(a->elems[i], value)) value = a->elems[i];
  }
  return value;
}

}  // namespace

zel_iarray* zel_iarray_new(int32_t capacity) {
  return zel_array_core::create<zel_iarray>(capacity, kIarrayPath);
}

zel_iarray* zel_iarray_copy(const zel_iarray* a) {
  return zel_array_core::copy(a, kIarrayPath);
}

zel_iarray* zel_iarray_del(zel_iarray* a) {
  if (!a) {
    zel_report("  %s : del : NULL-Ptr\n", kIarrayPath);
    return nullptr;
  }
  zel_array_core::destroy(a);
  return nullptr;
}

int32_t zel_iarray_length(const zel_iarray* a) {
  // -1 tells a null array apart from an empty one, which gives 0.
  return a ? a->count : -1;
}

int32_t zel_iarray_mem(const zel_iarray* a) {
  return zel_array_core::mem(a);
}

int32_t zel_iarray_get(const zel_iarray* a, int32_t index) {
  return zel_array_core::in_bounds(a, index, kIarrayPath) ? a->elems[index] : -1;
}

int zel_iarray_push(zel_iarray* a, int32_t value) {
  return zel_array_core::push(a, value, kIarrayPath);
}

int zel_iarray_push_all(zel_iarray* a, const int32_t* values, int32_t n) {
  return zel_array_core::push_all(a, values, n, kIarrayPath);
}

int32_t zel_iarray_count_of(const zel_iarray* a, int32_t value) {
  int32_t n = 0;
  for (int32_t i = 0; i < a->count; ++i)
    n += a->elems[i] == value;
  return n;
}

int32_t zel_iarray_max(const zel_iarray* a) {
  return extreme(a, [](int32_t x, int32_t best) { return x > best; });
}

int32_t zel_iarray_min(const zel_iarray* a) {
  return extreme(a, [](int32_t x, int32_t best) { return x < best; });
}

int zel_iarray_show(const zel_iarray* a) {
  // A null array returns 0 without a message.
  if (!a) return 0;
  std::printf("%i elements in iarray, capacity for %i, %i bytes used\n", a->count, a->capacity,
              zel_iarray_mem(a));
  for (int32_t i = 0; i < a->count; ++i)
    std::printf("%i : %i\n", i, a->elems[i]);
  return 1;
}
