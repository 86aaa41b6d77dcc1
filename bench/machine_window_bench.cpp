// The machine window model under a run: the run-mode loop with the window's per-instruction
// calls, one slow-mode tick with its display updates, and the rebuild of the memory views
// after loading a program that fills the memory.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "machine_window/cpu_form_model.h"

namespace {

using namespace vorlux;
using bench::LoadCountingLoop;

class TCountingShell : public TCPUFormShell {
 public:
  void ProcessMessages() override { ++Passes; }
  long Passes = 0;
};

void BM_RunModeThroughTheWindow(benchmark::State& state) {
  bool abbruch = false, open = false;
  uint16_t memSize = 1024;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TCPUFormModel form(cpu, open);
  TCountingShell shell;
  form.SetShell(&shell);
  form.FormInit();
  LoadCountingLoop(cpu, static_cast<int>(state.range(0)));
  form.RefreshMemoryViews();
  form.RunModeClick();
  uint64_t instructions = 0;
  long allocations = 0;
  for (auto _ : state) {
    form.ResetRun();
    abbruch = false;
    const uint64_t before = cpu.Steps();
    const long allocBefore = bench::gAllocations.load();
    form.StartRun();
    allocations += bench::gAllocations.load() - allocBefore;
    instructions += cpu.Steps() - before;
    if (form.LastStatus() != StatusEnded) state.SkipWithError("run did not end with status 6");
  }
  state.counters["instructions"] = static_cast<double>(instructions) / state.iterations();
  state.counters["instr_per_s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  // The end of the run rebuilds the views; nothing is allocated per instruction.
  state.counters["allocs_per_run"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_RunModeThroughTheWindow)->Arg(1)->Arg(51)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlowModeTick(benchmark::State& state) {
  bool abbruch = false, open = false;
  uint16_t memSize = 1024;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  // 0: LA 2,2   4: ADDR 1,2   6: B 4 (endless)
  const uint8_t program[] = {0x41, 0x20, 0x00, 0x02, 0x1A, 0x12, 0x47, 0xF0, 0x00, 0x04};
  for (size_t i = 0; i < sizeof program; ++i) cpu.Memory[i] = program[i];
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(sizeof program);
  form.RefreshMemoryViews();
  form.ResetRun();
  abbruch = false;
  form.StartRun();
  for (auto _ : state) {
    form.Timer1Timer();
    if (!form.TimerEnabled()) state.SkipWithError("the slow run stopped");
  }
}
BENCHMARK(BM_SlowModeTick)->Unit(benchmark::kMicrosecond);

void BM_LoadFullMemory(benchmark::State& state) {
  bool abbruch = false, open = false;
  uint16_t memSize = 4096;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  // Alternating four-byte and two-byte instructions over the whole memory.
  for (int a = 0; a + 6 <= 4094; a += 6) {
    const uint8_t code[] = {0x58, 0x12, 0x03, 0x00, 0x1A, 0x12};
    for (int i = 0; i < 6; ++i) cpu.Memory[a + i] = code[i];
  }
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(4094);
  for (auto _ : state) {
    form.RefreshMemoryViews();
    form.ShowAddressInViews(0);
  }
}
BENCHMARK(BM_LoadFullMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
