// Breakpoints, the history of executed instructions and the step back.
#include "machine/cpu.h"

namespace vorlux {

void TCPU::SetBreakpoint(int32_t address, bool on) {
  if (static_cast<uint32_t>(address) < kMemoryCapacity) FBreakpoints[address] = on ? 1 : 0;
}

bool TCPU::ToggleBreakpoint(int32_t address) {
  SetBreakpoint(address, !IsBreakpoint(address));
  return IsBreakpoint(address);
}

void TCPU::ClearBreakpoints() {
  for (uint8_t& b : FBreakpoints) b = 0;
}

std::vector<int16_t> TCPU::Breakpoints() const {
  std::vector<int16_t> result;
  for (int a = 0; a < kMemoryCapacity; ++a)
    if (FBreakpoints[a]) result.push_back(static_cast<int16_t>(a));
  return result;
}

void TCPU::ClearHistory() {
  FHistory.Clear();
  FInputsTaken = 0;
  FHoldAtIC = false;
  FBreakpointStop = -1;
}

void TCPU::FillRecord(TUndoRecord& r, int16_t ic, int op, int r1, int x, bool rx, int16_t op2,
                      int16_t befReg, int16_t adrReg, int16_t vgl, const int16_t* general) const {
  r.IC = ic;
  r.BefReg = befReg;
  r.AdrReg = adrReg;
  r.VglReg = vgl;
  r.RegIndex = static_cast<uint8_t>(r1 + Akku);
  r.RegOld = general[r1];
  r.Length = rx ? 4 : 2;
  r.Flags = 0;
  switch (op) {
    case OpPUSH:
      r.Stack = static_cast<uint8_t>(x);
      r.Flags = UndoPushed;
      break;
    case OpPOP:
      r.Stack = static_cast<uint8_t>(x);
      if (!Stacks[x].Items.empty()) {
        r.ExtraOld = Stacks[x].Items.back();
        r.Flags = UndoPopped;
      }
      break;
    case OpINI:  // the input window stores into the operand word later
      r.ExtraOld = RegValues[EinReg];
      r.Flags = UndoInput;
      [[fallthrough]];
    case OpSTA: {
      const int32_t a = op2;
      r.MemAddr = op2;
      r.MemOld[0] = static_cast<uint8_t>(PeekMem(a));
      r.MemOld[1] = static_cast<uint8_t>(PeekMem(a + 1));
      r.Flags |= UndoMemory;
      break;
    }
    case OpOUTI:
      r.ExtraOld = RegValues[AusReg];
      r.Flags = UndoOutput | UndoOutputLine;
      break;
    default:
      break;
  }
}

void TCPU::RecordFailure() {
  if (!FHistoryOn || FHistory.Empty()) return;
  FHistory.Last().Flags &= static_cast<uint8_t>(~(UndoPushed | UndoPopped | UndoOutputLine));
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

bool TCPU::StepBack(int32_t* restoredWord) {
  if (FInLoop || FHistory.Empty()) return false;
  const TUndoRecord r = FHistory.Last();
  FHistory.Pop();
  if (restoredWord) *restoredWord = (r.Flags & UndoMemory) ? r.MemAddr : -1;
  if (r.Flags & UndoPushed) {
    std::vector<int16_t>& items = Stacks[r.Stack].Items;
    if (!items.empty()) items.pop_back();
  }
  if (r.Flags & UndoPopped) Stacks[r.Stack].Items.push_back(r.ExtraOld);
  if (r.Flags & UndoMemory) {
    // Bytes outside memory were never stored: nothing to put back there.
    for (int k = 0; k < 2; ++k) {
      const int32_t a = int32_t(r.MemAddr) + k;
      if (a >= 0 && a < kMemoryCapacity) Memory[a] = r.MemOld[k];
    }
  }
  if (r.Flags & UndoInput) {
    RegValues[EinReg] = r.ExtraOld;
    if (r.Flags & UndoInputTaken) {
      if (FInputsTaken > 0) --FInputsTaken;
      FWindow->TakeBackInput();
    }
  }
  if (r.Flags & UndoOutput) {
    RegValues[AusReg] = r.ExtraOld;
    if (r.Flags & UndoOutputLine) FWindow->TakeBackOutputLine();
  }
  RegValues[r.RegIndex] = r.RegOld;
  RegValues[BefZaehler] = r.IC;
  RegValues[BefReg] = r.BefReg;
  RegValues[AdrReg] = r.AdrReg;
  RegValues[VglReg] = r.VglReg;
  if (FSteps > 0) --FSteps;
  FStepLimitReached = false;
  // The machine stands before the instruction, in the middle of a run.
  PeekCommand(r.IC, Command);
  FHoldAtIC = true;
  FExecutedAtIC = false;
  FAwaitingInput = false;
  FAbbruch = false;
  Running = true;
  return true;
}

TChanges TCPU::LastChanges() const {
  TChanges c;
  if (FHistory.Empty()) return c;
  const TUndoRecord& r = FHistory.Last();
  const auto mark = [&c, this](int index, int16_t before) {
    if (RegValues[index] != before) c.Registers |= 1u << index;
  };
  // The counter moving on to the next instruction is no change of the instruction's own.
  const int16_t ic = RegValues[BefZaehler];
  if (ic != r.IC && ic != static_cast<int16_t>(r.IC + r.Length)) c.Registers |= 1u << BefZaehler;
  mark(BefReg, r.BefReg);
  mark(AdrReg, r.AdrReg);
  mark(VglReg, r.VglReg);
  mark(r.RegIndex, r.RegOld);
  if (r.Flags & UndoInput) mark(EinReg, r.ExtraOld);
  if (r.Flags & UndoOutput) mark(AusReg, r.ExtraOld);
  if (r.Flags & (UndoPushed | UndoPopped)) c.Stacks |= static_cast<uint16_t>(1u << r.Stack);
  if (r.Flags & UndoMemory) {
    const int32_t a = r.MemAddr;
    if (PeekMem(a) != r.MemOld[0] || PeekMem(a + 1) != r.MemOld[1]) c.MemoryWord = a;
  }
  return c;
}

}  // namespace vorlux
