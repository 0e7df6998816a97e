#pragma once
// Stack of owned character strings (the compiled effectiveness formula). Every push stores
// a fresh copy; a pop hands the string to the caller. Problems are reported on standard
// error with the source path "tools/zel_cstack".

#include <cstdint>
#include <memory>

struct zel_cstack {
  char** elems;      // slot 0 is the bottom, slot count - 1 the top
  int32_t count;     // strings on the stack
  int32_t capacity;  // slots allocated, at least 1
};

// A new empty stack (capacity 1 when capacity <= 0), or null with a message.
zel_cstack* zel_cstack_new(int32_t capacity);
// A new stack with copies of s's strings, or null with a message.
zel_cstack* zel_cstack_copy(const zel_cstack* s);
// Frees the strings, the slots and the record; always null. A null stack is accepted.
zel_cstack* zel_cstack_del(zel_cstack* s);
// Pushes a copy of text. Ends the program when memory runs out.
void zel_cstack_push(zel_cstack* s, const char* text);
// Pushes the one-character string c.
void zel_cstack_push_char(zel_cstack* s, char c);
// The top string, owned by the caller (free it), or null with a message when empty.
char* zel_cstack_pop(zel_cstack* s);
// The record size plus capacity slots.
int32_t zel_cstack_mem(const zel_cstack* s);
// Dumps the stack, top first, on standard output.
void zel_cstack_show(const zel_cstack* s);

struct zel_cstack_deleter {
  void operator()(zel_cstack* s) const { zel_cstack_del(s); }
};
using zel_cstack_ptr = std::unique_ptr<zel_cstack, zel_cstack_deleter>;

// A popped string, freed with free().
struct zel_cstack_string_deleter {
  void operator()(char* p) const;
};
using zel_cstack_string = std::unique_ptr<char, zel_cstack_string_deleter>;
