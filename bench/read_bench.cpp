// In-process benchmarks of the reading phase, on a log of the generator:
//   KORVANE_BENCH_LOG=path build/release/korvane_bench --benchmark_filter=Read
// (scripts/bench generates build/bench-cache/games-1024.log).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "log/game_reader.h"
#include "log/log_line.h"

namespace {

std::string bench_log() {
  const char* path = std::getenv("KORVANE_BENCH_LOG");
  return path ? path : "build/bench-cache/games-1024.log";
}

// Reopens the log on each iteration, so every iteration reads the whole file from the start. A
// missing file skips the benchmark on its first iteration.
template <typename Body>
void over_log(benchmark::State& state, Body body) {
  const std::string path = bench_log();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("no benchmark log; run scripts/bench first");
      return;
    }
    LogReader log(f);
    body(log);
    std::fclose(f);
  }
}

void BM_ReadLines(benchmark::State& state) {
  over_log(state, [](LogReader& log) {
    size_t n = 0;
    // Summing the line sizes keeps the work in use, so it is not optimised away.
    while (auto line = log.read_log_line())
      n += line->size();
    benchmark::DoNotOptimize(n);
  });
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseLines(benchmark::State& state) {
  over_log(state, [](LogReader& log) {
    int32_t sum = 0;
    while (auto line = log.read_log_line()) {
      // Lines that fail to parse are skipped; summing the times keeps the parse results in use.
      if (auto parsed = parse_log_line(*line)) sum += parsed->time;
    }
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_ReadAndParseLines)->Unit(benchmark::kMillisecond);

void BM_ReadGames(benchmark::State& state) {
  over_log(state, [](LogReader& log) {
    int games = 0;
    // Counts every game read_game returns, whether complete or not.
    while (auto game = read_game(log))
      ++games;
    benchmark::DoNotOptimize(games);
  });
}
BENCHMARK(BM_ReadGames)->Unit(benchmark::kMillisecond);

}  // namespace
