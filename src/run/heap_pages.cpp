#include "run/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

void prefer_huge_heap_pages() {
  // The heap grows in steps of 1 GB of address space (pages are only backed when
  // touched) and is never trimmed, so one advice covers everything it will hold.
  constexpr size_t kStep = size_t{1} << 30;
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  // A block below the mmap threshold makes the heap take its first step now.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  void* probe = std::malloc(16 << 20);
  auto start = (reinterpret_cast<uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  std::free(probe);
}
