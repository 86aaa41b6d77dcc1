// Breakpoints, the history of executed instructions and the step back.
#include <algorithm>

#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

void TCPU::SetBreakpoint(int32_t address, bool on) {
  if (static_cast<uint32_t>(address) >= kMemoryCapacity) return;
  FBreakpointCount += (on ? 1 : 0) - FBreakpoints[address];
  FBreakpoints[address] = on ? 1 : 0;
  ForgetDecoded(address);  // it stops the quiet loop, or no longer
}

bool TCPU::ToggleBreakpoint(int32_t address) {
  SetBreakpoint(address, !IsBreakpoint(address));
  return IsBreakpoint(address);
}

void TCPU::ClearBreakpoints() {
  for (int a = 0; a < kMemoryCapacity; ++a)
    if (FBreakpoints[a]) SetBreakpoint(a, false);
}

std::vector<int16_t> TCPU::Breakpoints() const {
  std::vector<int16_t> result;
  for (int a = 0; a < kMemoryCapacity; ++a)
    if (FBreakpoints[a]) result.push_back(static_cast<int16_t>(a));
  return result;
}

void TCPU::ClearHistory() {
  FHistory.Clear();
  FHistory.SetNextDue(FSteps);  // the next run starts with a checkpoint
  for (TCPUStack& s : Stacks) s.ForgetRecord();
  FInputsTaken = 0;
  FHoldAtIC = false;
  FBreakpointStop = -1;
  FChangesKnown = false;
}

size_t TCPU::HistoryBytes() const {
  size_t n = FHistory.Bytes();
  for (const TCPUStack& s : Stacks) n += s.Popped.capacity() * sizeof(int16_t);
  return n;
}

uint64_t TCPU::StepBackReach() const {
  if (!FHistoryOn || FHistory.Empty() || FSteps < FHistory.OldestSteps()) return 0;
  return FSteps - FHistory.OldestSteps();
}

void TCPU::StoreInput(int32_t n) {
  SetReg(EinReg, n);
  const int16_t v = GetReg(EinReg);
  const int16_t a = Command.Op2;
  NoteStore(a, v);
  SetMem(a, HighByte(v));
  SetMem(int32_t(a) + 1, LowByte(v));
}

void TCPU::NoteStore(int32_t a, int16_t value) {
  const uint8_t bytes[2] = {HighByte(value), LowByte(value)};
  for (int k = 0; k < 2; ++k) {
    const int32_t b = a + k;
    if (b < 0 || b >= kMemoryCapacity || Memory[b] == bytes[k]) continue;
    const int32_t word = b & ~1;
    if (FChangedWord < 0 || word < FChangedWord) FChangedWord = word;
  }
}

void TCPU::Snapshot(TCheckpoint& p) const {
  p.Steps = FSteps;
  p.Inputs = FInputsTaken;
  p.Outputs = FOutputs;
  std::copy(std::begin(RegValues), std::end(RegValues), std::begin(p.Registers));
  std::copy(std::begin(Memory), std::end(Memory), p.Memory.begin());
  for (int j = 0; j < kStackCount; ++j) p.Sizes[j] = static_cast<uint32_t>(Stacks[j].Items.size());
}

void TCPU::TakeCheckpoint() {
  // What the stacks lost since the newest checkpoint becomes its record (unless the new
  // one takes its place).
  if (!FHistory.Empty()) {
    TCheckpoint& last = FHistory.At(FHistory.Count() - 1);
    if (last.Steps != FSteps) {
      for (int j = 0; j < kStackCount; ++j) {
        last.Low[j] = static_cast<uint32_t>(Stacks[j].Low);
        last.Popped[j].assign(Stacks[j].Popped.begin(), Stacks[j].Popped.end());
      }
      FHistory.NewestRecorded();
    }
  }
  Snapshot(FHistory.Begin(FSteps));
  for (TCPUStack& s : Stacks) {
    s.Low = s.Items.size();
    s.Popped.clear();
  }
  FHistory.End();
  FHistory.SetNextDue(FSteps + THistory::kCheckpointSteps);
}

void TCPU::RestoreCounts(const TCheckpoint& p) {
  FSteps = p.Steps;
  FInputsTaken = p.Inputs;
  FOutputs = p.Outputs;
  std::copy(std::begin(p.Registers), std::end(p.Registers), std::begin(RegValues));
  std::copy(p.Memory.begin(), p.Memory.end(), Memory);
}

void TCPU::Restore(size_t index) {
  RestoreCounts(FHistory.At(index));
  // Each stack from now back to the checkpoint: cut to the fewest items it held after a
  // checkpoint and refilled with what was popped below that, the newest record first.
  const size_t newest = FHistory.Count() - 1;
  for (int j = 0; j < kStackCount; ++j) {
    TCPUStack& s = Stacks[j];
    auto refill = [&s](size_t low, const std::vector<int16_t>& popped) {
      s.Items.resize(low);
      s.Items.insert(s.Items.end(), popped.rbegin(), popped.rend());
    };
    refill(s.Low, s.Popped);
    for (size_t i = newest; i-- > index;) refill(FHistory.At(i).Low[j], FHistory.At(i).Popped[j]);
    s.Low = s.Items.size();
    s.Popped.clear();
  }
  FChangesKnown = false;
}

// A field kept as it is now and given back at the end of the scope.
template <typename T>
class TKept {
 public:
  explicit TKept(T& field) : FField(field), FValue(field) {}
  ~TKept() { FField = std::move(FValue); }
  TKept(const TKept&) = delete;
  TKept& operator=(const TKept&) = delete;

 private:
  T& FField;
  T FValue;
};

struct TCPU::TReplayScope {
  // The window of a replay: shows nothing, answers every output, runs in run mode.
  struct TReplayWindow : TNullCPUWindow {
    TReplayWindow() { SelectMode(TRunMode::Run); }
  };
  TCPU& Cpu;
  TReplayWindow Quiet;
  bool Abort = false;
  // Given back after the body of the destructor, the window before Quiet goes.
  TKept<TCPUWindow*> Window;
  TKept<bool*> AbortFlag;
  TKept<TTraceHook> Trace;
  TKept<uint64_t> Limit;
  TKept<bool> LimitReached;
  TKept<int32_t> BreakpointStop;
  const uint64_t Due;

  explicit TReplayScope(TCPU& cpu)
      : Cpu(cpu), Window(cpu.FWindow), AbortFlag(cpu.FAbbruch), Trace(cpu.FTrace), Limit(cpu.FStepLimit),
        LimitReached(cpu.FStepLimitReached), BreakpointStop(cpu.FBreakpointStop), Due(cpu.FHistory.NextDue()) {
    Cpu.FWindow = &Quiet;
    Cpu.FAbbruch = &Abort;
    Cpu.FTrace = nullptr;
    Cpu.FReplaying = true;
    Cpu.FHistory.SetNextDue(UINT64_MAX);  // the checkpoints on the way are there already
  }
  ~TReplayScope() {
    Cpu.FReplaying = false;
    Cpu.FHistory.SetNextDue(Due);
  }
  TReplayScope(const TReplayScope&) = delete;
  TReplayScope& operator=(const TReplayScope&) = delete;
};

struct TCPU::TMachineKeep {
  TCPU& Cpu;
  TCheckpoint Now;
  TCPUStack Stacks[kStackCount];
  TKept<TCommand> Command;
  TKept<bool> Executed, Hold, Awaiting, Running, LimitReached, Known;

  explicit TMachineKeep(TCPU& cpu)
      : Cpu(cpu), Command(cpu.Command), Executed(cpu.FExecutedAtIC), Hold(cpu.FHoldAtIC),
        Awaiting(cpu.FAwaitingInput), Running(cpu.Running), LimitReached(cpu.FStepLimitReached),
        Known(cpu.FChangesKnown) {
    Cpu.Snapshot(Now);
    std::copy(std::begin(cpu.Stacks), std::end(cpu.Stacks), std::begin(Stacks));
  }
  ~TMachineKeep() {
    Cpu.RestoreCounts(Now);
    std::move(std::begin(Stacks), std::end(Stacks), std::begin(Cpu.Stacks));
  }
  TMachineKeep(const TMachineKeep&) = delete;
  TMachineKeep& operator=(const TMachineKeep&) = delete;
};

bool TCPU::ReplayTo(uint64_t target) {
  const long index = FHistory.Before(target);
  if (index < 0 || FInLoop) return false;
  TReplayScope scope(*this);
  FStepLimit = target;
  Restore(static_cast<size_t>(index));
  // From a checkpoint the run goes on with the instruction at IC, as it did then.
  FExecutedAtIC = false;
  FHoldAtIC = true;
  FAwaitingInput = false;
  Running = true;
  while (FSteps < target) {
    const uint64_t before = FSteps;
    if (FAwaitingInput) {
      int16_t v = 0;
      if (!FHistory.Input(FInputsTaken, v)) break;
      StoreInput(v);
      FAwaitingInput = false;
      ++FInputsTaken;
      IncBefCounter();
      FHoldAtIC = true;
      continue;
    }
    // A run that ended was started again, as Starten starts it.
    scope.Abort = false;
    Running = true;
    ProgRun();
    if (FSteps == before) break;
  }
  // An INI as the last instruction had its number before the next one ran.
  if (FAwaitingInput) {
    int16_t v = 0;
    if (FHistory.Input(FInputsTaken, v)) {
      StoreInput(v);
      ++FInputsTaken;
      IncBefCounter();
    }
  }
  return FSteps == target;
}

void TCPU::StopAtBreakpoint(int16_t ic) {
  TCPUWindow& w = *FWindow;
  FHoldAtIC = true;
  FExecutedAtIC = false;
  FBreakpointStop = ic;
  w.SetTimerEnabled(false);
  if (w.RunModeSelected()) {
    w.RefreshMemoryViews();
    w.ShowAllRegisters();
    w.ShowAllStacks();
  }
  w.ShowAddress(ic, ProgSpeicher);
  w.ShowStatus(StatusBreakpoint);
}

bool TCPU::StepBack(uint64_t count, std::vector<int16_t>* changedWords) {
  if (FInLoop || !FHistoryOn || count == 0 || count > FSteps) return false;
  const uint64_t target = FSteps - count;
  if (FHistory.Empty() || target < FHistory.OldestSteps()) return false;
  const uint64_t inputs = FInputsTaken, outputs = FOutputs;
  std::vector<uint8_t> memory;
  if (changedWords) memory.assign(Memory, Memory + kMemoryCapacity);
  if (!ReplayTo(target)) return false;
  // What a run does after this goes on from here.
  FHistory.CutAfter(target);
  FHistory.CutInputs(FInputsTaken);
  FHistory.SetNextDue(target);
  FStepLimitReached = false;
  for (uint64_t n = FInputsTaken; n < inputs; ++n) FWindow->TakeBackInput();
  for (uint64_t n = FOutputs; n < outputs; ++n) FWindow->TakeBackOutputLine();
  if (changedWords) {
    changedWords->clear();
    for (int a = 0; a < kMemoryCapacity; a += 2)
      if (memory[a] != Memory[a] || memory[a + 1] != Memory[a + 1]) changedWords->push_back(int16_t(a));
  }
  // The machine stands before the next instruction, in the middle of a run: an abort that
  // ended the run no longer holds.
  PeekCommand(GetReg(BefZaehler), Command);
  FHoldAtIC = true;
  FExecutedAtIC = false;
  FAwaitingInput = false;
  *FAbbruch = false;
  Running = true;
  return true;
}

TChanges TCPU::LastChanges() {
  TChanges c;
  if (FInLoop || FSteps == 0 || FHistory.Empty() || FSteps - 1 < FHistory.OldestSteps()) return c;
  int16_t before[kRegisterCount];
  if (FChangesKnown) {
    // What the run loop noted while the instruction ran.
    std::copy(std::begin(FBeforeRegisters), std::end(FBeforeRegisters), before);
    c.Stacks = FChangedStacks;
    c.MemoryWord = FChangedWord;
  } else {
    // After an instruction of the quiet loop or a step back: the machine before the last
    // instruction by a replay; then it is put back as it is (keep).
    TMachineKeep keep(*this);
    if (!ReplayTo(FSteps - 1)) return c;
    std::copy(std::begin(RegValues), std::end(RegValues), before);
    for (int j = 0; j < kStackCount; ++j)
      if (Stacks[j].Items != keep.Stacks[j].Items) c.Stacks |= static_cast<uint16_t>(1u << j);
    for (int a = 0; a < kMemoryCapacity && c.MemoryWord < 0; a += 2)
      if (keep.Now.Memory[a] != Memory[a] || keep.Now.Memory[a + 1] != Memory[a + 1]) c.MemoryWord = a;
  }
  const int16_t from = before[BefZaehler];
  TCommand last;
  PeekCommand(from, last);
  // The counter moving on to the next instruction is no change of the instruction's own.
  const int16_t next = static_cast<int16_t>(from + (last.IsRX == 1 ? 4 : 2));
  const int16_t ic = RegValues[BefZaehler];
  if (ic != from && ic != next) c.Registers |= 1u << BefZaehler;
  for (int i = 1; i < kRegisterCount; ++i)
    if (RegValues[i] != before[i]) c.Registers |= 1u << i;
  return c;
}

}  // namespace vorlux
