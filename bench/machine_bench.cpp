// The run-mode loop on a counting program, through a window that shows nothing.
// Reports instructions per second and the heap allocations made per instruction.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "machine/cpu.h"

namespace {

using namespace vorlux;
using bench::LoadCountingLoop;

void BM_RunMode(benchmark::State& state) {
  bool abbruch = false;
  uint16_t memSize = 1024;
  TCPU cpu(abbruch, memSize);
  TNullCPUWindow window;
  cpu.InitSystem(0xFFFF, 0xFFFF);
  cpu.SetWindow(&window);
  window.SelectMode(TRunMode::Run);
  LoadCountingLoop(cpu, static_cast<int>(state.range(0)));
  uint64_t instructions = 0;
  long allocations = 0;
  for (auto _ : state) {
    cpu.ResetRun();
    abbruch = false;
    const uint64_t before = cpu.Steps();
    const long allocBefore = bench::gAllocations.load();
    cpu.StartRun();
    allocations += bench::gAllocations.load() - allocBefore;
    instructions += cpu.Steps() - before;
    if (window.LastStatus != StatusEnded) state.SkipWithError("run did not end with status 6");
  }
  state.counters["instructions"] = static_cast<double>(instructions) / state.iterations();
  state.counters["instr_per_s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  state.counters["allocs_per_run"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_RunMode)->Arg(51)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
