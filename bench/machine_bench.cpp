// The run-mode loop on a counting program, through a window that shows nothing.
// Reports instructions per second and the heap allocations made per instruction.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "machine/cpu.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace vorlux;

// Counts register 1 through all 65536 values, outer times; about 196,611 instructions
// per outer round.
//  0: LA 2,1      4: LA 5,outer   8: ADDR 1,2   10: CMPR 1,0   12: BNE 8
// 16: ADDR 4,2   18: CMPR 4,5    20: BNE 8     24: EOJ
void LoadCountingLoop(TCPU& cpu, int outer) {
  const uint8_t program[] = {0x41, 0x20, 0x00, 0x01, 0x41, 0x50, 0x00, static_cast<uint8_t>(outer),
                             0x1A, 0x12, 0x19, 0x10, 0x47, 0x70, 0x00, 0x08,
                             0x1A, 0x42, 0x19, 0x45, 0x47, 0x70, 0x00, 0x08, 0x0A, 0x04};
  for (size_t i = 0; i < sizeof program; ++i) cpu.Memory[i] = program[i];
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(sizeof program);
  cpu.Loaded = true;
}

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
    const long allocBefore = gAllocations.load();
    cpu.StartRun();
    allocations += gAllocations.load() - allocBefore;
    instructions += cpu.Steps() - before;
    if (window.LastStatus != 6) state.SkipWithError("run did not end with status 6");
  }
  state.counters["instructions"] = static_cast<double>(instructions) / state.iterations();
  state.counters["instr_per_s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  state.counters["allocs_per_run"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_RunMode)->Arg(51)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
