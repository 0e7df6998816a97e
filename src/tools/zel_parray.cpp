/*
 * Pointer-array entry points over the zel_array_core helpers, tagged with this file's path for
 * messages; the array stores the pointers only. The two setters differ: safe_set writes only below
 * count and never grows, while set and set_length may grow the storage through grow_beyond before
 * writing, and set then extends count to cover the index.
 */
#include "tools/zel_parray.h"

#include <cstdio>

#include "tools/zel_array_core.h"
#include "tools/zel_report.h"

namespace {
const char kParrayPath[] = "tools/zel_parray";
}  // namespace

zel_parray* zel_parray_new(int32_t capacity) {
  return zel_array_core::create<zel_parray>(capacity, kParrayPath);
}

zel_parray* zel_parray_copy(const zel_parray* a) {
  return zel_array_core::copy(a, kParrayPath);
}

zel_parray* zel_parray_del(zel_parray* a) {
  if (!a) {
    zel_report("  %s : NULL-ptr\n", kParrayPath);
    return nullptr;
  }
  zel_array_core::destroy(a);
  return nullptr;
}

int32_t zel_parray_length(const zel_parray* a) {
  return a ? a->count : -1;
}

int32_t zel_parray_mem(const zel_parray* a) {
  return zel_array_core::mem(a);
}

void* zel_parray_get(const zel_parray* a, int32_t index) {
  return zel_array_core::in_bounds(a, index, kParrayPath) ? a->elems[index] : nullptr;
}

int zel_parray_push(zel_parray* a, void* e) {
  return zel_array_core::push(a, e, kParrayPath);
}

int zel_parray_safe_set(zel_parray* a, void* e, int32_t index) {
  if (!a) {
    zel_report("  %s : out of bounds-access\n", kParrayPath);
    return 0;
  }
  // An index equal to count is rejected even when capacity has room for it.
  if (index < 0 || index >= a->count) {
    zel_report("  %s : SAFE_SET out of bounds\n", kParrayPath);
    return 0;
  }
  a->elems[index] = e;
  return 1;
}

int zel_parray_set(zel_parray* a, void* e, int32_t index) {
  // A negative index is refused before any growth is tried.
  if (!a || index < 0) {
    zel_report("  %s : out of bounds-access\n", kParrayPath);
    return 0;
  }
  if (!zel_array_core::grow_beyond(a, index, kParrayPath)) return 0;
  a->elems[index] = e;
  // A store beyond the elements in use extends them, so that get() can read it back.
  if (index >= a->count) a->count = index + 1;
  return 1;
}

int zel_parray_set_length(zel_parray* a, int32_t n) {
  if (!a || n < 0) {
    zel_report("  %s : out of bounds-access\n", kParrayPath);
    return 0;
  }
  // On failed growth the function returns before changing count or any slot.
  if (!zel_array_core::grow_beyond(a, n, kParrayPath)) return 0;
  // Slots dropped by a shorter length are cleared, so that slots beyond count stay null.
  for (int32_t i = n; i < a->count; ++i)
    a->elems[i] = nullptr;
  a->count = n;
  return 1;
}

int zel_parray_show(const zel_parray* a) {
  // Only the figures are printed, not the stored pointers.
  if (!a) return 0;
  std::printf("%i elements in parray, capacity for %i, %i bytes used\n", a->count, a->capacity,
              zel_parray_mem(a));
  return 1;
}
