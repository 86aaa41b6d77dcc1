// The machine window model under a run: the run-mode loop with the window's message batch,
// one slow-mode tick with its display updates handed to a shell that fetches what a
// renderer shows, one input of a run-mode program at a small and at the largest memory
// size, and the rebuild of the memory views after loading a program that fills the memory.
// The window on screen, painting included: machine_window_gui_bench.
#include <benchmark/benchmark.h>

#include <string>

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

// A renderer without pixels: takes every text and mark the window on screen takes for a
// repaint (the display's panel and label, the view lines, the status line), so that a
// tick pays for what the model hands to its shell.
class TFetchingShell : public TCPUFormShell {
 public:
  explicit TFetchingShell(const TCPUFormModel& form) : FForm(form) {}
  void RepaintRegister(int index) override { Take(FForm.RegisterDisplay(index)); }
  void RepaintStack(int j) override { Take(FForm.StackDisplay(j)); }
  void RepaintViewLine(TView view, int line) override {
    if (line >= 0 && line < FForm.View(view).Count()) Take(FForm.View(view).Text(line));
  }
  void RepaintView(TView view) override { TakeVisible(view); }
  void RepaintViewSelection(TView view) override { TakeVisible(view); }
  void RepaintStatus() override { Take(FForm.StatusLineText()); }
  size_t Bytes = 0;

 private:
  void Take(const TDisplay& d) { Bytes += d.PanelText.size() + d.LabelText.size() + d.Changed; }
  void Take(const std::string& text) { Bytes += text.size(); }
  // The lines the view shows from its first visible one (20 when it has no height yet),
  // and their marks.
  void TakeVisible(TView view) {
    const TLineList& lines = FForm.View(view);
    const int shown = lines.VisibleLines > 0 ? lines.VisibleLines : 20;
    for (int i = lines.TopLine; i < lines.Count() && i < lines.TopLine + shown; ++i)
      Bytes += lines.Text(i).size() + lines.IsSelected(i);
  }
  const TCPUFormModel& FForm;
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
  form.SetMessageBatch(kRunMessageBatch);  // as the window on screen in run mode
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
  state.counters["shell_passes"] = static_cast<double>(shell.Passes) / state.iterations();
}
BENCHMARK(BM_RunModeThroughTheWindow)->Arg(1)->Arg(51)->Unit(benchmark::kMillisecond)->UseRealTime();

// A machine with every register and stack, its window with a fetching shell, and a
// program of ten bytes at 0, loaded and shown.
struct TWindowOverProgram {
  TWindowOverProgram(uint16_t memory, const uint8_t (&program)[10]) : MemSize(memory) {
    Cpu.InitSystem(0xFFFF, 0xFFFF);
    Form.SetShell(&Shell);
    Form.FormInit();
    for (size_t i = 0; i < sizeof program; ++i) Cpu.Memory[i] = program[i];
    Cpu.SetProgStartAdr(0);
    Cpu.SetProgEndAdr(sizeof program);
    Form.RefreshMemoryViews();
  }
  bool Abbruch = false, Open = false;
  uint16_t MemSize;
  TCPU Cpu{Abbruch, MemSize};
  TCPUFormModel Form{Cpu, Open};
  TFetchingShell Shell{Form};
};

void BM_SlowModeTick(benchmark::State& state) {
  // 0: LA 2,2   4: ADDR 1,2   6: B 4 (endless)
  TWindowOverProgram w(1024, {0x41, 0x20, 0x00, 0x02, 0x1A, 0x12, 0x47, 0xF0, 0x00, 0x04});
  w.Form.ResetRun();
  w.Form.StartRun();
  for (auto _ : state) {
    w.Form.Timer1Timer();
    if (!w.Form.TimerEnabled()) state.SkipWithError("the slow run stopped");
  }
  state.counters["bytes_fetched_per_tick"] = static_cast<double>(w.Shell.Bytes) / state.iterations();
}
BENCHMARK(BM_SlowModeTick)->Unit(benchmark::kMicrosecond);

// One number typed into the input window of a run-mode program that reads numbers in a
// loop: the run stops at the INI, shows the machine and goes on. The views are refreshed
// where memory changed, so the cost does not grow with the memory size.
void BM_InputInRunMode(benchmark::State& state) {
  // 0: INI 8   4: B 0   8: the number
  TWindowOverProgram w(static_cast<uint16_t>(state.range(0)), {0x72, 0x00, 0x00, 0x08, 0x47, 0xF0, 0x00, 0x00, 0x00, 0x00});
  w.Form.RunModeClick();
  w.Form.SetMessageBatch(kRunMessageBatch);
  w.Form.ResetRun();
  w.Form.StartRun();
  int n = 0;
  for (auto _ : state)
    if (!w.Form.ConfirmInputLine(std::to_string(++n % 1000))) state.SkipWithError("no INI waits");
}
BENCHMARK(BM_InputInRunMode)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_LoadFullMemory(benchmark::State& state) {
  bool abbruch = false, open = false;
  uint16_t memSize = 4096;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  // Alternating four-byte and two-byte instructions over the whole memory, the register
  // in every second byte other at every load, so that every line is made anew.
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(4094);
  int load = 0;
  for (auto _ : state) {
    const uint8_t r = static_cast<uint8_t>(0x10 + (++load % 2));
    for (int a = 0; a + 6 <= 4094; a += 6) {
      const uint8_t code[] = {0x58, r, 0x03, 0x00, 0x1A, r};
      for (int i = 0; i < 6; ++i) cpu.Memory[a + i] = code[i];
    }
    form.RefreshMemoryViews();
    form.ShowAddressInViews(0);
  }
}
BENCHMARK(BM_LoadFullMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
