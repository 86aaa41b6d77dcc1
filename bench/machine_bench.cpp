// The run-mode loop through a window that shows nothing, on two yardstick programs (a
// counting loop in registers, and memory words with a stack), measured against a minimal
// switch-loop interpreter of the same encoding (minimal_interpreter.h) running the same
// program in the same process, iteration by iteration. Reports instructions per second of
// both, their ratio and the heap allocations per run. The minimal interpreter does less
// work than the machine (no faults, no status, no stack limit), so the ratio measures the
// machine against a lower bound.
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
using bench::LoadWordsAndStack;
using Clock = std::chrono::steady_clock;

void BM_RunMode(benchmark::State& state) {
  bool abbruch = false;
  uint16_t memSize = 1024;
  const bool wordsAndStack = state.range(0) == 1;
  // On the heap, as in the programs.
  auto cpu = std::make_unique<TCPU>(abbruch, memSize);
  auto window = std::make_unique<TNullCPUWindow>();
  cpu->InitSystem(0xFFFF, 0xFFFF);
  cpu->SetWindow(window.get());
  window->SelectMode(TRunMode::Run);
  // The second argument: 1 keeps the step-back history as the programs do (a checkpoint
  // of the machine every few thousand instructions), 0 runs without it.
  cpu->SetHistoryEnabled(state.range(1) != 0);
  // The first: 0 the counting loop (51 rounds, 10 million instructions), 1 memory words
  // and a stack (4,000 rounds, 4.8 million instructions).
  if (wordsAndStack)
    LoadWordsAndStack(*cpu, 4000);
  else
    LoadCountingLoop(*cpu, 51);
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
    ->ArgNames({"words_and_stack", "history"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
