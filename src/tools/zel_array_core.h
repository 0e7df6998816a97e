#pragma once
// The storage rules shared by zel_iarray and zel_parray: creation, push growth (double
// when at most one free slot is left), setter growth (double until larger than the
// target), copying, element access and the memory figure. Each module instantiates these
// with its own record type and its own source path for the messages.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/zel_report.h"

namespace zel_array_core {

template <typename Array>
Array* create(int32_t capacity, const char* path) {
  auto* a = static_cast<Array*>(std::calloc(1, sizeof(Array)));
  if (!a) {
    zel_report("  %s : MALLOC FAILURE - FATAL\n", path);
    return nullptr;
  }
  a->capacity = capacity > 0 ? capacity : 1;
  a->elems = static_cast<decltype(a->elems)>(
      std::calloc(static_cast<size_t>(a->capacity), sizeof(*a->elems)));
  if (!a->elems) {
    zel_report("  %s : MALLOC FAILURE - FATAL\n", path);
    std::free(a);
    return nullptr;
  }
  return a;
}

template <typename Array>
Array* copy(const Array* src, const char* path) {
  if (!src) return nullptr;
  auto* a = static_cast<Array*>(std::calloc(1, sizeof(Array)));
  if (!a) {
    zel_report("  %s : MALLOC FAILURE - FATAL\n", path);
    return nullptr;
  }
  a->count = src->count;
  a->capacity = src->capacity;
  a->elems = static_cast<decltype(a->elems)>(
      std::malloc(static_cast<size_t>(a->capacity) * sizeof(*a->elems)));
  if (!a->elems) {
    zel_report("  %s : MALLOC FAILURE -> FATAL\n", path);
    std::free(a);
    return nullptr;
  }
  std::memcpy(a->elems, src->elems, static_cast<size_t>(a->capacity) * sizeof(*a->elems));
  return a;
}

template <typename Array>
void destroy(Array* a) {
  std::free(a->elems);
  std::free(a);
}

// Grows the slot block to new_capacity slots, the new slots cleared; false (with the
// module's message, the array unchanged) when the memory cannot be had. The block is
// resized in place where the allocator can, which keeps the appends of a long log cheap.
template <typename Array>
bool resize(Array* a, int64_t new_capacity, const char* path) {
  void* block = nullptr;
  if (new_capacity <= INT32_MAX) {
    block = std::realloc(a->elems, static_cast<size_t>(new_capacity) * sizeof(*a->elems));
  }
  if (!block) {
    zel_report("  %s : MALLOC FAILED - FATAL\n", path);
    return false;
  }
  auto* slots = static_cast<decltype(a->elems)>(block);
  std::memset(slots + a->capacity, 0,
              static_cast<size_t>(new_capacity - a->capacity) * sizeof(*slots));
  a->elems = slots;
  a->capacity = static_cast<int32_t>(new_capacity);
  return true;
}

template <typename Array, typename Elem>
int push(Array* a, Elem e, const char* path) {
  if (!a) {
    zel_report("  %s : NULL-pointer access\n", path);
    return 0;
  }
  if (a->count >= a->capacity - 1 && !resize(a, int64_t{a->capacity} * 2, path)) return 0;
  a->elems[a->count++] = e;
  return 1;
}

// Appends the n elements at es as n pushes would, with the capacity they would leave,
// growing the block once.
template <typename Array, typename Elem>
int push_all(Array* a, const Elem* es, int32_t n, const char* path) {
  if (!a) {
    zel_report("  %s : NULL-pointer access\n", path);
    return 0;
  }
  int64_t capacity = a->capacity;
  for (int64_t count = a->count; count < int64_t{a->count} + n; ++count) {
    if (count >= capacity - 1) capacity *= 2;
  }
  if (capacity != a->capacity && !resize(a, capacity, path)) return 0;
  if (n > 0) std::memcpy(a->elems + a->count, es, static_cast<size_t>(n) * sizeof(*a->elems));
  a->count += n;
  return 1;
}

// Grows by doubling until the capacity is greater than n (the setters' rule).
template <typename Array>
bool grow_beyond(Array* a, int32_t n, const char* path) {
  int64_t capacity = a->capacity;
  while (capacity <= n)
    capacity *= 2;
  return capacity == a->capacity || resize(a, capacity, path);
}

template <typename Array>
bool in_bounds(const Array* a, int32_t index, const char* path) {
  if (!a || index < 0 || index >= a->count) {
    zel_report("  %s : out of bounds-access\n", path);
    return false;
  }
  return true;
}

template <typename Array>
int32_t mem(const Array* a) {
  if (!a) return 0;
  return static_cast<int32_t>(sizeof(Array) + static_cast<size_t>(a->capacity) * sizeof(*a->elems));
}

}  // namespace zel_array_core
