/*
 * Keeps a stack of heap copies of strings. allocate builds a zeroed record with a slot array of at
 * least one entry. Every push first calls make_room, which doubles the slots once at most one is
 * free, then stores a fresh copy in slot count. Pop hands the top pointer to the caller without
 * freeing it, so zel_cstack_del frees only the strings still below count. Creation and copying
 * return null on memory failure, while a failed resize or string copy in zel_cstack_push ends the
 * program.
 */
#include "tools/zel_cstack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/zel_report.h"

namespace {

const char kCstackPath[] = "tools/zel_cstack";

zel_cstack* allocate(int32_t capacity) {
  // calloc leaves count at 0; the slot array from malloc is not cleared, so only slots below count
  // hold strings.
  auto* s = static_cast<zel_cstack*>(std::calloc(1, sizeof(zel_cstack)));
  if (!s) {
    zel_report("  %s : MALLOC FAILED - FATAL\n", kCstackPath);
    return nullptr;
  }
  s->capacity = capacity > 0 ? capacity : 1;
  s->elems = static_cast<char**>(std::malloc(static_cast<size_t>(s->capacity) * sizeof(char*)));
  if (!s->elems) {
    zel_report("  %s : MALLOC FAILED - FATAL\n", kCstackPath);
    std::free(s);
    return nullptr;
  }
  return s;
}

// Doubles the slots when at most one is free; a failed resize ends the program.
void make_room(zel_cstack* s) {
  // Example: capacity 1 with count 0 already grows to 2, so the first push onto a new stack
  // doubles it.
  if (s->count < s->capacity - 1) return;
  void* block = nullptr;
  // Above INT32_MAX / 2 the doubled capacity would overflow, so block stays null and the failure
  // path runs.
  if (s->capacity <= INT32_MAX / 2) {
    block = std::realloc(s->elems, static_cast<size_t>(s->capacity) * 2 * sizeof(char*));
  }
  if (!block) {
    zel_report("  %s : REALLOC-FAILURE - FATAL\n", kCstackPath);
    std::exit(-1);
  }
  s->elems = static_cast<char**>(block);
  s->capacity *= 2;
}

}  // namespace

void zel_cstack_string_deleter::operator()(char* p) const {
  std::free(p);
}

zel_cstack* zel_cstack_new(int32_t capacity) {
  return allocate(capacity);
}

zel_cstack* zel_cstack_copy(const zel_cstack* s) {
  if (!s) return nullptr;
  zel_cstack* c = allocate(s->capacity);
  if (!c) return nullptr;
  for (int32_t i = 0; i < s->count; ++i) {
    c->elems[i] = strdup(s->elems[i]);
    if (!c->elems[i]) {
      zel_report("  %s : MALLOC FAILED - FATAL\n", kCstackPath);
      return zel_cstack_del(c);
    }
    // count rises only after each successful strdup, so zel_cstack_del on a partial copy frees
    // just the strings made so far.
    c->count = i + 1;
  }
  return c;
}

zel_cstack* zel_cstack_del(zel_cstack* s) {
  if (!s) return nullptr;
  for (int32_t i = 0; i < s->count; ++i)
    std::free(s->elems[i]);
  std::free(s->elems);
  std::free(s);
  return nullptr;
}

void zel_cstack_push(zel_cstack* s, const char* text) {
  make_room(s);
  char* copy = strdup(text ? text : "");
  if (!copy) {
    zel_report("  %s : STRDUP-FAILURE - FATAL\n", kCstackPath);
    std::exit(-1);
  }
  s->elems[s->count++] = copy;
}

void zel_cstack_push_char(zel_cstack* s, char c) {
  make_room(s);
  auto* text = static_cast<char*>(std::malloc(2));
  if (!text) {
    zel_report("  %s : MALLOC FAILED - FATAL\n", kCstackPath);
    return;
  }
  text[0] = c;
  text[1] = '\0';
  s->elems[s->count++] = text;
}

char* zel_cstack_pop(zel_cstack* s) {
  if (s->count <= 0) {
    zel_report("  %s : Stack empty !\n", kCstackPath);
    s->count = 0;
    return nullptr;
  }
  return s->elems[--s->count];
}

int32_t zel_cstack_mem(const zel_cstack* s) {
  return static_cast<int32_t>(sizeof(zel_cstack) +
                              static_cast<size_t>(s->capacity) * sizeof(char*));
}

void zel_cstack_show(const zel_cstack* s) {
  std::printf("cstack uses %i bytes of mem with %i elems on stack, cap = %i\n", zel_cstack_mem(s),
              s->count, s->capacity);
  for (int32_t i = s->count - 1; i >= 0; --i)
    std::printf(" %02i : |%s|\n", i, s->elems[i]);
}
