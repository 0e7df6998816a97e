// In-process benchmarks of the foundation library's hot operations.
#include <benchmark/benchmark.h>

#include "tools/zel_iarray.h"

namespace {

// Appending points to a series is done at every kill of a log.
void BM_IarrayPush(benchmark::State& state) {
  for (auto _ : state) {
    zel_iarray_ptr a(zel_iarray_new(1));
    for (int32_t i = 0; i < state.range(0); ++i)
      zel_iarray_push(a.get(), i);
    benchmark::DoNotOptimize(a->elems);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IarrayPush)->Arg(1000)->Arg(100000);

}  // namespace
