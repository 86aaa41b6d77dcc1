// The run loop and the operations that start, continue, resume and reset a run.
#include <algorithm>
#include <cstring>

#include "common/word16.h"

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


void TCPU::ForgetAllDecoded() {
  for (TDecodedOp& d : FDecoded) d.Handler = kHDecode;
  FDecodedLow = kMemoryCapacity + 1;
  FDecodedHigh = -1;
}

void TCPU::CheckDecoded() {
  const int32_t from = FDecodedLow;
  const int32_t to = std::min<int32_t>(FDecodedHigh + 4, kMemoryCapacity);
  if (from >= to || std::memcmp(Memory + from, FDecodedFrom + from, to - from) == 0) return;
  for (int32_t p = from; p < to; ++p) {
    if (Memory[p] == FDecodedFrom[p]) continue;
    FDecodedFrom[p] = Memory[p];
    for (int32_t r = p < 3 ? 0 : p - 3; r <= p; ++r) ForgetDecoded(r);
  }
}

// The quiet loop's handlers, in the order of their numbers (kHDecode ...), each with its
// label in RunQuietly.
#define VORLUX_HANDLERS(X)                                                                  \
  X(kHDecode, h_decode) X(kHWindow, h_window) X(kHBeyond, h_beyond) X(kHRR, h_rr)           \
  X(kHRX, h_rx) X(kHLA, h_la) X(kHLDA, h_lda) X(kHSTA, h_sta) X(kHADD, h_add)               \
  X(kHSUB, h_sub) X(kHCMP, h_cmp) X(kHMUL, h_mul) X(kHDIV, h_div) X(kHNOP, h_nop)           \
  X(kHBAL, h_bal) X(kHLADirect, h_la_direct) X(kHLDADirect, h_lda_direct)                   \
  X(kHSTADirect, h_sta_direct) X(kHADDDirect, h_add_direct) X(kHSUBDirect, h_sub_direct)    \
  X(kHCMPDirect, h_cmp_direct) X(kHMULDirect, h_mul_direct) X(kHDIVDirect, h_div_direct)    \
  X(kHNOPDirect, h_nop_direct) X(kHBALDirect, h_bal_direct) X(kHADDR, h_addr)               \
  X(kHSUBR, h_subr) X(kHCMPR, h_cmpr) X(kHLDR, h_ldr) X(kHLDCR, h_ldcr) X(kHMULR, h_mulr)   \
  X(kHDIVR, h_divr) X(kHBR, h_br) X(kHBALR, h_balr) X(kHPUSH, h_push) X(kHPOP, h_pop)       \
  X(kHTOP, h_top) X(kHNOPR, h_nopr)

namespace {
constexpr bool InOrder(const uint8_t* numbers, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (numbers[i] != i) return false;
  return true;
}
}  // namespace

// Flattened: execution is inlined into the loop, which is the hot path. Without cross
// jumping, so that every handler keeps a dispatch of its own, which the processor predicts
// for that handler alone.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((flatten, noinline, optimize("no-crossjumping")))
#else
__attribute__((flatten, noinline))
#endif
bool TCPU::RunQuietly() {
  if (FSteps >= FStepLimit) return false;
  TCPUWindow& w = *FWindow;
  int16_t registers[kNoRegister + 1];
  std::memcpy(registers, RegValues + Akku, kGeneralRegisters * sizeof(int16_t));
  registers[kNoRegister] = 0;
  TQuietState s{*this, registers, RegValues[BefZaehler], RegValues[VglReg],
                static_cast<int16_t>(FMemSize)};
  const int16_t memSize = s.MemSize;
  // The instruction counter may stand where all four bytes of an instruction exist.
  const int32_t icEnd = memSize < kMemoryCapacity - 3 ? memSize : kMemoryCapacity - 3;
  // Instructions until this one's call of ProcessMessages reaches the window (the message
  // rhythm), or until the step limit, whichever comes first.
  const int countdown = w.MessageCountdown();
  const uint64_t budget = FStepLimit - FSteps;
  const bool byMessages = static_cast<uint64_t>(countdown) <= budget;
  const int64_t allowed = byMessages ? countdown : static_cast<int64_t>(budget);
  int64_t left = allowed;
  int16_t adrReg = RegValues[AdrReg];
  // The instruction executed last; it cannot have changed its first two bytes.
  int64_t lastIC = -1;
  // The state goes back into the machine, as the general iteration would have left it;
  // `unmade` calls of ProcessMessages are still to come for instructions executed.
  auto commit = [&](int unmade) {
    const int64_t done = allowed - left;
    std::memcpy(RegValues + Akku, registers, kGeneralRegisters * sizeof(int16_t));
    RegValues[BefZaehler] = static_cast<int16_t>(s.IC);
    RegValues[VglReg] = s.Vgl;
    RegValues[AdrReg] = adrReg;
    FSteps += static_cast<uint64_t>(done);
    w.SetMessageCountdown(countdown - static_cast<int>(done) + unmade);
    if (done > 0) {
      FHoldAtIC = false;
      FChangesKnown = false;  // LastChanges finds them by a replay
      const int op = Memory[lastIC];
      RegValues[BefReg] = static_cast<int16_t>(op);
      SetCommandFrom(static_cast<int16_t>(lastIC), op, Memory[lastIC + 1],
                     FOpKind[op] == kOpRX ? adrReg : 0);
    }
    return done;
  };
  // IC stays where all four bytes of an instruction exist, below the memory size: checked
  // here, after every jump, and by the decoded instructions beyond the end.
  if (static_cast<uint32_t>(s.IC) >= static_cast<uint32_t>(icEnd)) return false;
  // The decoded instructions as the memory and the end of IC are now.
  if (icEnd != FDecodedEnd) {
    ForgetAllDecoded();
    FDecodedEnd = icEnd;
  } else {
    CheckDecoded();
  }

  // Each instruction runs from its decoded form (FDecoded). Its handler is Execute for its
  // one operation code (the compiler folds the rest away); the same checks decline what
  // the general iteration must do, and every IC, message rhythm and step limit is kept as
  // in the general iteration.
  //
  // Dispatch: threaded, each handler jumping straight on to the next instruction's
  // (computed goto), or through one switch where the compiler has no computed goto.
  {
#define VORLUX_NUMBER(handler, label) handler,
    static constexpr uint8_t kOrder[] = {VORLUX_HANDLERS(VORLUX_NUMBER)};
#undef VORLUX_NUMBER
    static_assert(sizeof kOrder == kOpHandlers, "a label for every handler");
    static_assert(InOrder(kOrder, sizeof kOrder), "the labels in the order of the handlers");
  }
#if VORLUX_THREADED_DISPATCH
#define VORLUX_LABEL_ADDRESS(handler, label) &&label,
  static const void* const kHandlers[] = {VORLUX_HANDLERS(VORLUX_LABEL_ADDRESS)};
#undef VORLUX_LABEL_ADDRESS
#define VORLUX_DISPATCH() goto* kHandlers[d->Handler]
#else
#define VORLUX_DISPATCH() goto dispatch
#endif
  const TDecodedOp* d;
  // The next IC: IC holds a 16-bit value below the memory size, so the sum needs no wrap.
  int64_t next;
#define VORLUX_FETCH()   \
  d = &FDecoded[s.IC]; \
  VORLUX_DISPATCH()
  // After an instruction that does not jump, the next IC is its own plus its length:
  // below kMemoryCapacity + 1, and decoded as beyond the end where it is.
#define VORLUX_ADVANCE(length, jumps)                                                       \
  lastIC = here;                                                                            \
  next = s.IC + (length);                                                                   \
  if (VORLUX_RARELY(--left == 0)) goto edge;                                                \
  if (jumps && VORLUX_RARELY(static_cast<uint32_t>(next) >= static_cast<uint32_t>(icEnd))) \
    goto edge;                                                                              \
  s.IC = next;                                                                              \
  VORLUX_FETCH()
#define VORLUX_RR(label, code, jumps)                                                         \
  label : {                                                                                   \
    const int64_t here = s.IC;                                                                \
    const TOperands o{code, 0, d->R1, d->R2, IsBR(code, d->R1 << 4), 0};                      \
    if (VORLUX_RARELY(Execute(s, o, static_cast<int16_t>(here)) != TExec::Done)) goto stopped; \
    VORLUX_ADVANCE(2, jumps);                                                                 \
  }
#define VORLUX_RX_WITH(label, code, jumps, op2Value)                                           \
  label : {                                                                                   \
    const int16_t op2 = op2Value;                                                             \
    const int64_t here = s.IC;                                                                \
    const TOperands o{code, 1, d->R1, d->R2, false, op2};                                     \
    if (VORLUX_RARELY(Execute(s, o, static_cast<int16_t>(here)) != TExec::Done)) goto stopped; \
    adrReg = op2;                                                                             \
    VORLUX_ADVANCE(4, jumps);                                                                 \
  }
  // Both handlers of a four-byte code: with the operand address from the registers, and
  // with the displacement alone.
#define VORLUX_RX(label, code, jumps)                                                    \
  VORLUX_RX_WITH(label, code, jumps,                                                     \
                 ToWord(d->Disp + registers[d->Base] + registers[d->Index]))             \
  VORLUX_RX_WITH(label##_direct, code, jumps, d->Disp)
  VORLUX_FETCH();
  VORLUX_RX(h_la, OpLA, false)
  VORLUX_RX(h_lda, OpLDA, false)
  VORLUX_RX(h_sta, OpSTA, false)
  VORLUX_RX(h_add, OpADD, false)
  VORLUX_RX(h_sub, OpSUB, false)
  VORLUX_RX(h_cmp, OpCMP, false)
  VORLUX_RX(h_mul, OpMUL, false)
  VORLUX_RX(h_div, OpDIV, false)
  VORLUX_RX(h_nop, OpNOP, true)
  VORLUX_RX(h_bal, OpBAL, true)
  VORLUX_RR(h_addr, OpADDR, false)
  VORLUX_RR(h_subr, OpSUBR, false)
  VORLUX_RR(h_cmpr, OpCMPR, false)
  VORLUX_RR(h_ldr, OpLDR, false)
  VORLUX_RR(h_ldcr, OpLDCR, false)
  VORLUX_RR(h_mulr, OpMULR, false)
  VORLUX_RR(h_divr, OpDIVR, false)
  VORLUX_RR(h_br, OpBR, true)
  VORLUX_RR(h_balr, OpBALR, true)
  VORLUX_RR(h_push, OpPUSH, false)
  VORLUX_RR(h_pop, OpPOP, false)
  VORLUX_RR(h_top, OpTOP, false)
  VORLUX_RR(h_nopr, OpNOPR, false)
  VORLUX_RR(h_rr, d->Op, true)
  VORLUX_RX_WITH(h_rx, d->Op, true, ToWord(d->Disp + registers[d->Base] + registers[d->Index]))
h_decode : {
  // The first fetch here, or the bytes changed: decoded afresh. A breakpoint leaves the
  // loop, as the operation codes that need the window do.
  const int64_t ic = s.IC;
  TDecodedOp& n = FDecoded[ic];
  if (ic >= icEnd) {
    n.Handler = kHBeyond;
  } else {
    const int op = Memory[ic], b = Memory[ic + 1], c = Memory[ic + 2];
    std::memcpy(FDecodedFrom + ic, Memory + ic, 4);
    n.Op = static_cast<uint8_t>(op);
    n.R1 = static_cast<uint8_t>(b >> 4);
    n.R2 = static_cast<uint8_t>(b & 0x0F);
    n.Base = static_cast<uint8_t>(c >> 4 != 0 ? c >> 4 : kNoRegister);
    n.Index = static_cast<uint8_t>((b & 0x0F) != 0 ? b & 0x0F : kNoRegister);
    n.Disp = static_cast<int16_t>((c & 0x0F) << 8 | Memory[ic + 3]);
    uint8_t handler = FOpHandler[op];
    if (handler >= kHLA && handler < kHLA + kDirect && n.Base == kNoRegister &&
        n.Index == kNoRegister)
      handler += kDirect;
    n.Handler = FBreakpoints[ic] ? uint8_t{kHWindow} : handler;
    if (ic < FDecodedLow) FDecodedLow = ic;
    if (ic > FDecodedHigh) FDecodedHigh = ic;
  }
  d = &n;
  VORLUX_DISPATCH();
}
#if !VORLUX_THREADED_DISPATCH
dispatch:
  switch (d->Handler) {
#define VORLUX_CASE(handler, label) \
  case handler:                     \
    goto label;
    VORLUX_HANDLERS(VORLUX_CASE)
#undef VORLUX_CASE
    default:
      goto h_window;
  }
#endif
h_beyond:
  // Only the instruction before, which did not jump, leads here: IC as it left it.
  next = s.IC;
  s.IC = lastIC;
  goto edge;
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
#undef VORLUX_DISPATCH
#undef VORLUX_FETCH
#undef VORLUX_ADVANCE
#undef VORLUX_RR
#undef VORLUX_RX_WITH
#undef VORLUX_RX
  if (commit(0) > 0) FExecutedAtIC = false;
  return false;
}
#undef VORLUX_HANDLERS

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
