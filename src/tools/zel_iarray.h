#pragma once
// Growable array of signed 32-bit integers (the series of the game records). Problems are
// reported on standard error with the source path "tools/zel_iarray"; none ends the
// program.

#include <cstdint>
#include <memory>

struct zel_iarray {
  int32_t* elems;    // capacity slots, those beyond count are zero
  int32_t count;     // elements in use
  int32_t capacity;  // slots allocated, at least 1
};

// A new empty array with room for capacity elements (1 when capacity <= 0), or null.
zel_iarray* zel_iarray_new(int32_t capacity);
// A new array with the same count, capacity and slots, or null.
zel_iarray* zel_iarray_copy(const zel_iarray* a);
// Frees a; always null. A null a is reported.
zel_iarray* zel_iarray_del(zel_iarray* a);
// count, or -1 for null.
int32_t zel_iarray_length(const zel_iarray* a);
// The record size plus capacity slots; 0 for null.
int32_t zel_iarray_mem(const zel_iarray* a);
// The element at index, or -1 (with a message) for null or an index out of range.
int32_t zel_iarray_get(const zel_iarray* a, int32_t index);
// Appends value, doubling the capacity when at most one slot is free; 1, or 0 on failure.
int zel_iarray_push(zel_iarray* a, int32_t value);
// Appends the n values as n pushes would (with the capacity they would leave), growing
// once; 1, or 0 on failure.
int zel_iarray_push_all(zel_iarray* a, const int32_t* values, int32_t n);
// How many elements equal value. a must not be null.
int32_t zel_iarray_count_of(const zel_iarray* a, int32_t value);
// The largest / smallest element; 0 when empty; 0 with a message for null.
int32_t zel_iarray_max(const zel_iarray* a);
int32_t zel_iarray_min(const zel_iarray* a);
// Dumps the array on standard output; 1, or 0 for null.
int zel_iarray_show(const zel_iarray* a);

struct zel_iarray_deleter {
  void operator()(zel_iarray* a) const { zel_iarray_del(a); }
};
using zel_iarray_ptr = std::unique_ptr<zel_iarray, zel_iarray_deleter>;
