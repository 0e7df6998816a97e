#pragma once
// Growable array of untyped pointers (the map-name lists, the series lists of a chart).
// The array does not own what its elements point to. Problems are reported on standard
// error with the source path "tools/zel_parray"; none ends the program.

#include <cstdint>
#include <memory>

struct zel_parray {
  void** elems;      // capacity slots, those beyond count are null
  int32_t count;     // elements in use
  int32_t capacity;  // slots allocated, at least 1
};

// A new empty array with room for capacity elements (1 when capacity <= 0), or null.
zel_parray* zel_parray_new(int32_t capacity);
// A new array with the same count, capacity and slots, or null.
zel_parray* zel_parray_copy(const zel_parray* a);
// Frees the slots and the record, not the pointed-to objects; always null.
zel_parray* zel_parray_del(zel_parray* a);
// count, or -1 for null.
int32_t zel_parray_length(const zel_parray* a);
// The record size plus capacity slots; 0 for null.
int32_t zel_parray_mem(const zel_parray* a);
// The element at index, or null (with a message) for null or an index out of range.
void* zel_parray_get(const zel_parray* a, int32_t index);
// Appends e, doubling the capacity when at most one slot is free; 1, or 0 on failure.
int zel_parray_push(zel_parray* a, void* e);
// Stores e at an index below count; 1, or 0 with a message.
int zel_parray_safe_set(zel_parray* a, void* e, int32_t index);
// Stores e at index >= 0, growing the storage when index >= capacity (count then becomes
// index + 1; a store that needs no growth beyond count also extends count to index + 1).
int zel_parray_set(zel_parray* a, void* e, int32_t index);
// Sets count to n >= 0, growing the storage first when n >= capacity; 1, or 0 on failure.
int zel_parray_set_length(zel_parray* a, int32_t n);
// Dumps the array's figures on standard output; 1, or 0 for null.
int zel_parray_show(const zel_parray* a);

struct zel_parray_deleter {
  void operator()(zel_parray* a) const { zel_parray_del(a); }
};
using zel_parray_ptr = std::unique_ptr<zel_parray, zel_parray_deleter>;
