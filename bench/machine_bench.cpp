// The run-mode loop on a counting program, through a window that shows nothing, measured
// against a minimal switch-loop interpreter of the same encoding (minimal_interpreter.h)
// running the same program in the same process, iteration by iteration. Reports
// instructions per second of both, their ratio and the heap allocations per run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "machine/cpu.h"
#include "minimal_interpreter.h"

namespace {

using namespace vorlux;
using bench::LoadCountingLoop;
using Clock = std::chrono::steady_clock;

void BM_RunMode(benchmark::State& state) {
  bool abbruch = false;
  uint16_t memSize = 1024;
  // On the heap, as in the programs.
  auto cpu = std::make_unique<TCPU>(abbruch, memSize);
  auto window = std::make_unique<TNullCPUWindow>();
  cpu->InitSystem(0xFFFF, 0xFFFF);
  cpu->SetWindow(window.get());
  window->SelectMode(TRunMode::Run);
  // The second argument: 1 records every instruction for the step back (as the programs
  // do), 0 runs without that record.
  cpu->SetHistoryEnabled(state.range(1) != 0);
  LoadCountingLoop(*cpu, static_cast<int>(state.range(0)));
  auto minimalMemory = std::make_unique<uint8_t[]>(4096);
  uint64_t instructions = 0, minimalInstructions = 0;
  double machineSeconds = 0, minimalSeconds = 0;
  long allocations = 0;
  for (auto _ : state) {
    cpu->ResetRun();
    abbruch = false;
    const uint64_t before = cpu->Steps();
    const long allocBefore = bench::gAllocations.load();
    const auto t0 = Clock::now();
    cpu->StartRun();
    const auto t1 = Clock::now();
    allocations += bench::gAllocations.load() - allocBefore;
    instructions += cpu->Steps() - before;
    if (window->LastStatus != StatusEnded) state.SkipWithError("run did not end with status 6");

    auto& m = *reinterpret_cast<uint8_t(*)[4096]>(minimalMemory.get());
    std::memcpy(m, cpu->Memory, sizeof m);
    const auto t2 = Clock::now();
    const uint64_t n = bench::MinimalRun(m, 0);
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(n);
    minimalInstructions += n;
    minimalSeconds += std::chrono::duration<double>(t3 - t2).count();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    machineSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  if (minimalInstructions != instructions)
    state.SkipWithError("the minimal interpreter counted other instructions");
  const double machineRate = static_cast<double>(instructions) / machineSeconds;
  const double minimalRate = static_cast<double>(minimalInstructions) / minimalSeconds;
  state.counters["instructions"] = static_cast<double>(instructions) / state.iterations();
  state.counters["instr_per_s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  state.counters["minimal_instr_per_s"] = minimalRate;
  state.counters["ratio_to_minimal"] = machineRate / minimalRate;
  state.counters["allocs_per_run"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_RunMode)
    ->ArgNames({"loops", "history"})
    ->Args({51, 1})
    ->Args({51, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
