// The run loop and the operations that start, continue, resume and reset a run.
#include "common/word16.h"
#include <cstring>

#include "machine/cpu_execute.h"
#include "machine/operations.h"

// The quiet loop dispatches by computed goto where the compiler has it, else by a switch.
#if !defined(VORLUX_THREADED_DISPATCH)
#if defined(__GNUC__)
#define VORLUX_THREADED_DISPATCH 1
#else
#define VORLUX_THREADED_DISPATCH 0
#endif
#endif

namespace vorlux {

bool TCPU::ProgEndeSlow() {
  const int16_t ic = GetReg(BefZaehler);
  const bool beyond = ic >= static_cast<int16_t>(FMemSize);
  const bool eoj = GetReg(BefReg) == OpEOJ;
  if (beyond) FWindow->ShowStatus(StatusMemoryOverflow);
  if (eoj) FWindow->ShowStatus(StatusEnded);
  return eoj || beyond || *FAbbruch;
}

void TCPU::IncBefCounter() {
  SetReg(BefZaehler, int32_t(GetReg(BefZaehler)) + (Command.IsRX == 1 ? 4 : 2));
  FExecutedAtIC = false;
  if (GetReg(BefZaehler) >= static_cast<int16_t>(FMemSize)) FWindow->ShowStatus(StatusMemoryOverflow);
}


template <bool kBreakpoints>
__attribute__((flatten, noinline)) bool TCPU::RunQuietlyWith() {
  if (FSteps >= FStepLimit) return false;
  TCPUWindow& w = *FWindow;
  TQuietState s;
  std::memcpy(s.G, RegValues + Akku, sizeof s.G);
  s.IC = RegValues[BefZaehler];
  s.Vgl = RegValues[VglReg];
  s.M = Memory;
  s.S = Stacks;
  s.MemSize = static_cast<int16_t>(FMemSize);
  const int16_t memSize = s.MemSize;
  // The instruction counter may stand where all four bytes of an instruction exist.
  const int icEnd = memSize < kMemoryCapacity - 3 ? memSize : kMemoryCapacity - 3;
  // Instructions until this one's call of ProcessMessages reaches the window (the message
  // rhythm), or until the step limit, whichever comes first.
  const int countdown = w.MessageCountdown();
  const uint64_t budget = FStepLimit - FSteps;
  const bool byMessages = static_cast<uint64_t>(countdown) <= budget;
  const int64_t allowed = byMessages ? countdown : static_cast<int64_t>(budget);
  int64_t left = allowed;
  int16_t adrReg = RegValues[AdrReg];
  // The instruction executed last; it cannot have changed its first two bytes.
  int16_t lastIC = -1;
  // The state goes back into the machine, as the general iteration would have left it;
  // `unmade` calls of ProcessMessages are still to come for instructions executed.
  auto commit = [&](int unmade) {
    const int64_t done = allowed - left;
    std::memcpy(RegValues + Akku, s.G, sizeof s.G);
    RegValues[BefZaehler] = s.IC;
    RegValues[VglReg] = s.Vgl;
    RegValues[AdrReg] = adrReg;
    FSteps += static_cast<uint64_t>(done);
    w.SetMessageCountdown(countdown - static_cast<int>(done) + unmade);
    if (done > 0) {
      FHoldAtIC = false;
      FChangesKnown = false;  // LastChanges finds them by a replay
      const int op = Memory[lastIC];
      RegValues[BefReg] = static_cast<int16_t>(op);
      SetCommandFrom(lastIC, op, Memory[lastIC + 1], FOpKind[op] == kOpRX ? adrReg : 0);
    }
    return done;
  };
  // IC stays where all four bytes of an instruction exist, below the memory size: checked
  // here, and for every next IC below.
  if (static_cast<uint32_t>(s.IC) >= static_cast<uint32_t>(icEnd)) return false;
#if VORLUX_THREADED_DISPATCH
  // Threaded dispatch: each operation code jumps straight to its handler, and each handler
  // on to the next instruction's. A handler is Execute for its one operation code (the
  // compiler folds the rest away); the same checks decline what the general iteration
  // must do, and every IC, message rhythm and step limit is kept as in the loop below.
  static const void* const kHandlers[kOpHandlers] = {
      &&h_window, &&h_rr,   &&h_rx,   &&h_la,   &&h_lda,  &&h_sta,  &&h_add,
      &&h_sub,    &&h_cmp,  &&h_mul,  &&h_div,  &&h_nop,  &&h_bal,  &&h_addr,
      &&h_subr,   &&h_cmpr, &&h_ldr,  &&h_ldcr, &&h_mulr, &&h_divr, &&h_br,
      &&h_balr,   &&h_push, &&h_pop,  &&h_top,  &&h_nopr};
  int16_t ic;
  int16_t next;
  int b;
#define VORLUX_FETCH()                                                  \
  ic = s.IC;                                                            \
  if (kBreakpoints && VORLUX_RARELY(FBreakpoints[ic])) goto stopped;    \
  b = Memory[ic + 1];                                                   \
  goto* kHandlers[FOpHandler[Memory[ic]]]
#define VORLUX_ADVANCE(length)                                          \
  lastIC = ic;                                                          \
  next = ToWord(s.IC + (length));                                       \
  if (VORLUX_RARELY(--left == 0 ||                                      \
                    static_cast<uint32_t>(next) >= static_cast<uint32_t>(icEnd))) \
    goto edge;                                                          \
  s.IC = next;                                                          \
  VORLUX_FETCH()
#define VORLUX_RR(label, code)                                                \
  label : {                                                                   \
    const TOperands o{code, 0, b >> 4, b & 0x0F, IsBR(code, b), 0};           \
    if (VORLUX_RARELY(Execute(s, o, ic) != TExec::Done)) goto stopped;        \
    VORLUX_ADVANCE(2);                                                        \
  }
#define VORLUX_RX(label, code)                                                       \
  label : {                                                                          \
    const int16_t op2 = EffectiveAddressIn(s.G, b, Memory[ic + 2], Memory[ic + 3]);  \
    const TOperands o{code, 1, b >> 4, b & 0x0F, false, op2};                        \
    if (VORLUX_RARELY(Execute(s, o, ic) != TExec::Done)) goto stopped;               \
    adrReg = op2;                                                                    \
    VORLUX_ADVANCE(4);                                                               \
  }
  VORLUX_FETCH();
  VORLUX_RX(h_la, OpLA)
  VORLUX_RX(h_lda, OpLDA)
  VORLUX_RX(h_sta, OpSTA)
  VORLUX_RX(h_add, OpADD)
  VORLUX_RX(h_sub, OpSUB)
  VORLUX_RX(h_cmp, OpCMP)
  VORLUX_RX(h_mul, OpMUL)
  VORLUX_RX(h_div, OpDIV)
  VORLUX_RX(h_nop, OpNOP)
  VORLUX_RX(h_bal, OpBAL)
  VORLUX_RR(h_addr, OpADDR)
  VORLUX_RR(h_subr, OpSUBR)
  VORLUX_RR(h_cmpr, OpCMPR)
  VORLUX_RR(h_ldr, OpLDR)
  VORLUX_RR(h_ldcr, OpLDCR)
  VORLUX_RR(h_mulr, OpMULR)
  VORLUX_RR(h_divr, OpDIVR)
  VORLUX_RR(h_br, OpBR)
  VORLUX_RR(h_balr, OpBALR)
  VORLUX_RR(h_push, OpPUSH)
  VORLUX_RR(h_pop, OpPOP)
  VORLUX_RR(h_top, OpTOP)
  VORLUX_RR(h_nopr, OpNOPR)
h_rr : {
  const int op = Memory[ic];
  const TOperands o{op, 0, b >> 4, b & 0x0F, IsBR(op, b), 0};
  if (VORLUX_RARELY(Execute(s, o, ic) != TExec::Done)) goto stopped;
  VORLUX_ADVANCE(2);
}
h_rx : {
  const int op = Memory[ic];
  const int16_t op2 = EffectiveAddressIn(s.G, b, Memory[ic + 2], Memory[ic + 3]);
  const TOperands o{op, 1, b >> 4, b & 0x0F, false, op2};
  if (VORLUX_RARELY(Execute(s, o, ic) != TExec::Done)) goto stopped;
  adrReg = op2;
  VORLUX_ADVANCE(4);
}
h_window:
  goto stopped;
edge:
  if (next >= memSize || (left == 0 && byMessages)) {
    // Advancing IC posts status 7, or this instruction's call of ProcessMessages reaches
    // the window: both as the general iteration does them.
    commit(1);
    FExecutedAtIC = true;
    IncBefCounter();
    w.ProcessMessages();
    return true;
  }
  s.IC = next;  // the step limit, or an IC for the general iteration
stopped:
#undef VORLUX_FETCH
#undef VORLUX_ADVANCE
#undef VORLUX_RR
#undef VORLUX_RX
#else
  for (;;) {
    const int16_t ic = s.IC;
    // A breakpoint, stopped at or passed, is the general iteration's.
    if (kBreakpoints && VORLUX_RARELY(FBreakpoints[ic])) break;
    const int op = Memory[ic];
    const int kind = FOpKind[op];
    if (VORLUX_RARELY(kind == kOpNeedsWindow)) break;
    const int b = Memory[ic + 1];
    int16_t op2 = 0;
    if (kind == kOpRX) op2 = EffectiveAddressIn(s.G, b, Memory[ic + 2], Memory[ic + 3]);
    const TOperands o{op, kind, b >> 4, b & 0x0F, IsBR(op, b), op2};
    // Declined: nothing has changed.
    if (VORLUX_RARELY(Execute(s, o, ic) != TExec::Done)) break;
    if (kind == kOpRX) adrReg = op2;
    lastIC = ic;
    const int16_t next = ToWord(s.IC + (kind == kOpRX ? 4 : 2));
    if (VORLUX_RARELY(--left == 0 ||
                      static_cast<uint32_t>(next) >= static_cast<uint32_t>(icEnd))) {
      if (next >= memSize || (left == 0 && byMessages)) {
        // Advancing IC posts status 7, or this instruction's call of ProcessMessages
        // reaches the window: both as the general iteration does them.
        commit(1);
        FExecutedAtIC = true;
        IncBefCounter();
        w.ProcessMessages();
        return true;
      }
      s.IC = next;
      break;  // the step limit, or an IC for the general iteration
    }
    s.IC = next;
  }
#endif
  if (commit(0) > 0) FExecutedAtIC = false;
  return false;
}

bool TCPU::RunQuietly() {
  return FBreakpointCount > 0 ? RunQuietlyWith<true>() : RunQuietlyWith<false>();
}

// Flattened: decoding and execution are inlined into the loop, which is the hot path.
__attribute__((flatten)) void TCPU::ProgRun() {
  // Exactly one loop is ever active: a call from an event handler that runs while the
  // loop hands control to the window returns at once, and the loop carries on in
  // whatever mode is selected now.
  if (FInLoop) return;
  FInLoop = true;
  FAwaitingInput = false;
  FBreakpointStop = -1;
  TCPUWindow& w = *FWindow;
  bool ende = false;
  bool ok = true;
  bool deferred = false;  // an instruction ran in run mode: the displays lag behind
  for (;;) {
    // The history: the machine as it stands now, every so many instructions.
    if (FHistoryOn && FSteps >= FHistory.NextDue()) TakeCheckpoint();
    // In run mode, while no instruction needs the window, the quiet loop runs them; it
    // stops before any instruction that must show, post, fault, wait or end, and that one
    // runs through the iteration below.
    // (Whatever it does, an instruction in run mode follows: the displays lag behind.)
    if (FQuietLoop && w.RunModeSelected() && !*FAbbruch && !w.TimerEnabled() &&
        FTrace == nullptr) {
      deferred = true;
      if (RunQuietly()) continue;
    }
    const int16_t ic = GetReg(BefZaehler);
    // A counter at or beyond the memory size ends the run before anything is fetched
    // there, in every mode, and before the step limit counts: the machine stands as the
    // last instruction left it, the counter beyond the memory (status 7).
    if (ic >= static_cast<int16_t>(FMemSize)) {
      ProgEnde();
      ende = true;
      w.SetTimerEnabled(false);
      if (deferred || w.RunModeSelected()) ShowMachine();
      deferred = false;
      break;
    }
    // Every instruction passes the breakpoint check, here and in RunQuietly's loop.
    if (FSteps >= FStepLimit) {
      FStepLimitReached = true;
      FInLoop = false;
      w.RunLoopLeft();
      w.RunStopped();
      return;
    }
    if (StopsAtBreakpoint(ic)) {
      StopAtBreakpoint(ic);  // shows the machine as it stands
      deferred = false;
      break;
    }
    // The change marks of this instruction start from the machine as it stands.
    std::memcpy(FBeforeRegisters, RegValues, sizeof FBeforeRegisters);
    FChangedStacks = 0;
    FChangedWord = -1;
    FChangesKnown = true;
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
      if (ShowsDataOperand(op))
        w.ShowAddress(Command.Op2, DatenSpeicher);
      else if (ende && runMode)
        w.ShowAddress(0, DatenSpeicher);
    }
    ok = true;
    if (FTrace) FTrace(FTraceContext, *this);
    ExecuteCommand(ok);
    ++FSteps;
    FExecutedAtIC = ok;
    FHoldAtIC = false;
    if (ende && w.RunModeSelected()) {
      w.ShowAllRegisters();
      w.ShowAllStacks();
    }
    const bool stop = op == OpINI || !w.RunModeSelected() || *FAbbruch;
    if (!ok) {
      w.SetTimerEnabled(false);
    } else if (op != OpINI) {
      if (w.SlowModeSelected()) {
        w.SetTimerEnabled(true);
      } else {
        w.SetTimerEnabled(false);
        // An instruction that met a memory fault stays the current one, as in slow and
        // step mode.
        if (w.RunModeSelected() && !ende && !*FAbbruch) IncBefCounter();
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
  Running = !(ende || !ok || *FAbbruch);
  FInLoop = false;
  w.RunLoopLeft();
  w.RunStopped();
}

void TCPU::ShowMachine() {
  TCPUWindow& w = *FWindow;
  w.RefreshMemoryViews();
  w.ShowAddress(Command.Adr, ProgSpeicher);
  w.ShowAddress(ShowsDataOperand(GetReg(BefReg)) ? Command.Op2 : int16_t(0), DatenSpeicher);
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
  ClearHistory();
  FWindow->ShowAddressInViews(ProgStartAdr);
  FWindow->RunStopped();
}

void TCPU::StartRun() {
  if (FInLoop) return;
  FWindow->ShowStatus(RunStatus(FWindow->SelectedMode()));
  Running = true;
  FExecutedAtIC = false;
  // A start runs the instruction at IC, also one that has run (after an end, an error or
  // the abort key): the history goes on from the machine as it stands.
  if (FHistoryOn) TakeCheckpoint();
  ProgRun();
}

void TCPU::ContinueRun() {
  if (FInLoop) return;
  FAwaitingInput = false;
  // After a breakpoint stop or a step back IC already points at the instruction to run.
  if (!FHoldAtIC) IncBefCounter();
  if (ProgEnde()) {
    Running = false;  // the counter left the memory, or the run was stopped
    FWindow->RunStopped();
  } else {
    ProgRun();
  }
}

void TCPU::ResetRun() {
  ResetProg();
  FWindow->ShowStatus(StatusWaiting);
}

void TCPU::AbortRun() {
  FWindow->SetTimerEnabled(false);
  *FAbbruch = true;
  Running = false;
  FWindow->ShowStatus(StatusAborted);
  if (!FInLoop) FWindow->RunStopped();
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
  if (FHistoryOn) FHistory.AddInput(GetReg(EinReg));
  ++FInputsTaken;
}

}  // namespace vorlux
