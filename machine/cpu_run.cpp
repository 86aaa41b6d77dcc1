// The run loop and the operations that start, continue, resume and reset a run.
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

bool TCPU::ProgEndeSlow() {
  const int16_t ic = GetReg(BefZaehler);
  const bool beyond = ic >= static_cast<int16_t>(FMemSize);
  const bool eoj = GetReg(BefReg) == OpEOJ;
  if (beyond) FWindow->ShowStatus(StatusMemoryOverflow);
  if (eoj) FWindow->ShowStatus(StatusEnded);
  return eoj || beyond || FAbbruch;
}

void TCPU::IncBefCounter() {
  SetReg(BefZaehler, int32_t(GetReg(BefZaehler)) + (Command.IsRX == 1 ? 4 : 2));
  FExecutedAtIC = false;
  if (GetReg(BefZaehler) >= static_cast<int16_t>(FMemSize)) FWindow->ShowStatus(StatusMemoryOverflow);
}

namespace {
bool AddressesDataWord(int op) {
  return op == OpLA || op == OpSTA || (op >= OpLDA && op <= OpDIV) || op == OpINI || op == OpOUTI;
}
}  // namespace

// Flattened: decoding and execution are inlined into the loop, which is the hot path.
__attribute__((flatten)) void TCPU::ProgRun() {
  // Exactly one loop is ever active: a call from an event handler that runs while the
  // loop hands control to the window returns at once, and the loop carries on in
  // whatever mode is selected now.
  if (FInLoop) return;
  FInLoop = true;
  FAwaitingInput = false;
  TCPUWindow& w = *FWindow;
  bool ende = false;
  bool ok = true;
  bool deferred = false;  // an instruction ran in run mode: the displays lag behind
  for (;;) {
    if (FSteps >= FStepLimit) {
      FStepLimitReached = true;
      FInLoop = false;
      w.RunLoopLeft();
      return;
    }
    const int16_t ic = GetReg(BefZaehler);
    GetCommand(ic, Command);
    const int op = GetMem(ic);
    SetReg(BefReg, op);
    if (Command.IsRX == 1) SetReg(AdrReg, Command.Op2);
    ende = ProgEnde();
    const bool runMode = w.RunModeSelected();
    deferred |= runMode;
    if (ende && runMode) w.RefreshMemoryViews();
    if (ende || !runMode) {
      w.ShowAddress(Command.Adr, ProgSpeicher);
      if (AddressesDataWord(op))
        w.ShowAddress(Command.Op2, DatenSpeicher);
      else if (ende && runMode)
        w.ShowAddress(0, DatenSpeicher);
    }
    if (FTrace) FTrace(FTraceContext, *this);
    ok = true;
    ExecuteCommand(ok);
    ++FSteps;
    FExecutedAtIC = ok;
    if (ende && w.RunModeSelected()) {
      w.ShowAllRegisters();
      w.ShowAllStacks();
    }
    const bool stop = op == OpINI || !w.RunModeSelected() || FAbbruch;
    if (!ok) {
      w.SetTimerEnabled(false);
    } else if (op != OpINI) {
      if (w.SlowModeSelected()) {
        w.SetTimerEnabled(true);
      } else {
        w.SetTimerEnabled(false);
        if (w.RunModeSelected() && !ende) IncBefCounter();
      }
    }
    if (ok && op == OpINI) FAwaitingInput = true;
    w.ProcessMessages();
    if (ende || stop || !ok) break;
  }
  // A stop of a run-mode loop other than its end (a run-time error, an INI, a change of
  // mode) shows the machine as it stands, as the end does.
  if (deferred && !(ende && w.RunModeSelected())) ShowMachine();
  // An end, a run-time error or the abort flag ends the run: nothing steps on from here.
  Running = !(ende || !ok || FAbbruch);
  FInLoop = false;
  w.RunLoopLeft();
}

void TCPU::ShowMachine() {
  TCPUWindow& w = *FWindow;
  w.RefreshMemoryViews();
  w.ShowAddress(Command.Adr, ProgSpeicher);
  w.ShowAddress(AddressesDataWord(GetReg(BefReg)) ? Command.Op2 : int16_t(0), DatenSpeicher);
  w.ShowAllRegisters();
  w.ShowAllStacks();
}

void TCPU::ResetProg() {
  for (int i = 0; i < kRegisterCount; ++i) ClearRegister(i);
  for (int j = 0; j < kStackCount; ++j) StackClear(j);
  FWindow->ClearInputWindow();
  FWindow->ClearOutputWindow();
  SetReg(BefZaehler, ProgStartAdr);
  FExecutedAtIC = false;
  FAwaitingInput = false;
  FWindow->ShowAddressInViews(ProgStartAdr);
}

void TCPU::StartRun() {
  if (FInLoop) return;
  FWindow->ShowStatus(RunStatus(FWindow->SelectedMode()));
  Running = true;
  FExecutedAtIC = false;
  ProgRun();
}

void TCPU::ContinueRun() {
  if (FInLoop) return;
  FAwaitingInput = false;
  IncBefCounter();
  if (ProgEnde())
    Running = false;  // the counter left the memory, or the run was stopped
  else
    ProgRun();
}

void TCPU::ResetRun() {
  ResetProg();
  FWindow->ShowStatus(StatusWaiting);
}

void TCPU::AbortRun() {
  FWindow->SetTimerEnabled(false);
  FAbbruch = true;
  Running = false;
  FWindow->ShowStatus(StatusAborted);
}

void TCPU::ResumeRun() {
  // Inside an active loop the loop itself goes on in the new mode; while an INI waits,
  // the input resumes the run.
  if (FInLoop || FAwaitingInput) return;
  if (FExecutedAtIC)
    ContinueRun();
  else
    ProgRun();
}

void TCPU::InputReceived() {
  FAwaitingInput = false;
  FExecutedAtIC = true;
}

}  // namespace vorlux
