// Breakpoints, the history of executed instructions and the step back.
#include <algorithm>

#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

void TCPU::SetBreakpoint(int32_t address, bool on) {
  if (static_cast<uint32_t>(address) >= kMemoryCapacity) return;
  FBreakpointCount += (on ? 1 : 0) - FBreakpoints[address];
  FBreakpoints[address] = on ? 1 : 0;
}

bool TCPU::ToggleBreakpoint(int32_t address) {
  SetBreakpoint(address, !IsBreakpoint(address));
  return IsBreakpoint(address);
}

void TCPU::ClearBreakpoints() {
  for (uint8_t& b : FBreakpoints) b = 0;
  FBreakpointCount = 0;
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
  FInputsTaken = 0;
  FHoldAtIC = false;
  FBreakpointStop = -1;
}

void TCPU::StoreInput(int32_t n) {
  SetReg(EinReg, n);
  const int16_t v = GetReg(EinReg);
  const int16_t a = Command.Op2;
  SetMem(a, HighByte(v));
  SetMem(int32_t(a) + 1, LowByte(v));
}

void TCPU::TakeCheckpoint() {
  TCheckpoint& p = FHistory.Begin(FSteps);
  p.Inputs = FInputsTaken;
  p.Outputs = FOutputs;
  std::copy(std::begin(RegValues), std::end(RegValues), std::begin(p.Registers));
  for (int j = 0; j < kStackCount; ++j) p.Stacks[j] = Stacks[j].Items;
  std::copy(std::begin(Memory), std::end(Memory), p.Memory.begin());
  FHistory.End();
  FHistory.SetNextDue(FSteps + THistory::kCheckpointSteps);
}

void TCPU::Restore(const TCheckpoint& p) {
  FSteps = p.Steps;
  FInputsTaken = p.Inputs;
  FOutputs = p.Outputs;
  std::copy(std::begin(p.Registers), std::end(p.Registers), std::begin(RegValues));
  for (int j = 0; j < kStackCount; ++j) Stacks[j].Items = p.Stacks[j];
  std::copy(p.Memory.begin(), p.Memory.end(), Memory);
}

namespace {
// The window of a replay: shows nothing, answers every output, runs in run mode.
class TReplayWindow : public TNullCPUWindow {
 public:
  TReplayWindow() { SelectMode(TRunMode::Run); }
};
}  // namespace

bool TCPU::ReplayTo(uint64_t target) {
  const TCheckpoint* point = FHistory.Before(target);
  if (!point || FInLoop) return false;
  TReplayWindow quiet;
  TCPUWindow* const window = FWindow;
  const uint64_t limit = FStepLimit;
  const TTraceHook trace = FTrace;
  const uint64_t due = FHistory.NextDue();
  const int32_t breakpointStop = FBreakpointStop;
  FWindow = &quiet;
  FTrace = nullptr;
  FStepLimit = target;
  FReplaying = true;
  Restore(*point);
  FHistory.SetNextDue(UINT64_MAX);  // the checkpoints on the way are there already
  // From a checkpoint the run goes on with the instruction at IC, as it did then.
  FExecutedAtIC = false;
  FHoldAtIC = true;
  FAwaitingInput = false;
  FAbbruch = false;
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
    FAbbruch = false;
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
  const bool reached = FSteps == target;
  FReplaying = false;
  FWindow = window;
  FTrace = trace;
  FStepLimit = limit;
  FStepLimitReached = false;
  FHistory.SetNextDue(due);
  FBreakpointStop = breakpointStop;
  return reached;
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
  for (uint64_t n = FInputsTaken; n < inputs; ++n) FWindow->TakeBackInput();
  for (uint64_t n = FOutputs; n < outputs; ++n) FWindow->TakeBackOutputLine();
  if (changedWords) {
    changedWords->clear();
    for (int a = 0; a < kMemoryCapacity; a += 2)
      if (memory[a] != Memory[a] || memory[a + 1] != Memory[a + 1]) changedWords->push_back(int16_t(a));
  }
  // The machine stands before the next instruction, in the middle of a run.
  PeekCommand(GetReg(BefZaehler), Command);
  FHoldAtIC = true;
  FExecutedAtIC = false;
  FAwaitingInput = false;
  FAbbruch = false;
  Running = true;
  return true;
}

TChanges TCPU::LastChanges() {
  TChanges c;
  if (FInLoop || FSteps == 0 || FHistory.Empty() || FSteps - 1 < FHistory.OldestSteps()) return c;
  // The machine before the last instruction, by a replay; then it is put back as it is.
  TCheckpoint now;
  now.Steps = FSteps;
  now.Inputs = FInputsTaken;
  now.Outputs = FOutputs;
  std::copy(std::begin(RegValues), std::end(RegValues), std::begin(now.Registers));
  for (int j = 0; j < kStackCount; ++j) now.Stacks[j] = Stacks[j].Items;
  std::copy(std::begin(Memory), std::end(Memory), now.Memory.begin());
  const TCommand command = Command;
  const bool executed = FExecutedAtIC, hold = FHoldAtIC, awaiting = FAwaitingInput;
  const bool running = Running, abbruch = FAbbruch, limitReached = FStepLimitReached;
  if (ReplayTo(FSteps - 1)) {
    const int16_t ic = now.Registers[BefZaehler];
    const int16_t before = RegValues[BefZaehler];
    TCommand last;
    PeekCommand(before, last);
    // The counter moving on to the next instruction is no change of the instruction's own.
    const int16_t next = static_cast<int16_t>(before + (last.IsRX == 1 ? 4 : 2));
    if (ic != before && ic != next) c.Registers |= 1u << BefZaehler;
    for (int i = 1; i < kRegisterCount; ++i)
      if (now.Registers[i] != RegValues[i]) c.Registers |= 1u << i;
    for (int j = 0; j < kStackCount; ++j)
      if (now.Stacks[j] != Stacks[j].Items) c.Stacks |= static_cast<uint16_t>(1u << j);
    for (int a = 0; a < kMemoryCapacity && c.MemoryWord < 0; a += 2)
      if (now.Memory[a] != Memory[a] || now.Memory[a + 1] != Memory[a + 1]) c.MemoryWord = a;
  }
  Restore(now);
  Command = command;
  FExecutedAtIC = executed;
  FHoldAtIC = hold;
  FAwaitingInput = awaiting;
  Running = running;
  FAbbruch = abbruch;
  FStepLimitReached = limitReached;
  return c;
}

}  // namespace vorlux
