// The effect of one instruction, for the general path and for the quiet run-mode path.
// Only the machine's own sources include this.
#pragma once
#include "common/word16.h"
#include "machine/cpu.h"

// A branch the hot path almost never takes.
#define VORLUX_RARELY(condition) __builtin_expect(!!(condition), 0)

namespace vorlux {

// Registers, memory and stacks as the general path reaches them: every write goes through
// the primitives, which refresh the displays (or defer it in run mode) and report faults.
struct TCPU::TGeneralState {
  static constexpr bool Quiet = false;
  TCPU& Cpu;

  // General register r (0..15), the compare register, IC and the output register.
  int16_t Get(int r) const { return Cpu.GetReg(r + 6); }
  void Set(int r, int32_t v) { Cpu.SetReg(r + 6, v); }
  int16_t GetVgl() const { return Cpu.GetReg(VglReg); }
  void SetVgl(int v) { Cpu.SetReg(VglReg, v); }
  void SetIC(int32_t v) { Cpu.SetReg(BefZaehler, v); }
  void SetAus(int16_t v) { Cpu.SetReg(AusReg, v); }
  static constexpr bool MayJump(int32_t) { return true; }
  static constexpr bool HasWord(int32_t) { return true; }
  static constexpr bool MayStore(int32_t, int16_t) { return true; }
  int16_t Word(int32_t a) { return Cpu.Word(a); }
  void SetWord(int32_t a, int16_t v) {
    Cpu.NoteStore(a, v);
    Cpu.SetWord(a, v);
  }
  bool Empty(int j) const { return Cpu.StackEmpty(j); }
  bool Push(int j, int16_t v) {
    if (!Cpu.StackPush(j, v)) return false;
    Cpu.FChangedStacks |= static_cast<uint16_t>(1u << j);
    return true;
  }
  int16_t Pop(int j) {
    Cpu.FChangedStacks |= static_cast<uint16_t>(1u << j);
    return Cpu.StackPop(j);
  }
  int16_t Top(int j) const { return Cpu.StackTop(j); }
};

// The same on plain copies, for run mode while nothing ends the run: here a register or
// stack write shows nothing, so it is a plain store. Whatever would show, post a status or
// fault (a new IC at or beyond the memory size, a word outside the memory, an empty stack,
// a full one) is declined before anything changes, and the general path does it instead.
struct TCPU::TQuietState {
  static constexpr bool Quiet = true;
  TCPU& Cpu;  // its memory and stacks
  // The general registers, and a 0 for an operand address without a base or index
  // register (kNoRegister); apart from the rest, which can thus stay in registers.
  int16_t* G;
  int64_t IC;  // a 16-bit value
  int16_t Vgl;
  int16_t MemSize;

  int16_t Get(int r) const { return G[r]; }
  void Set(int r, int32_t v) { G[r] = ToWord(v); }
  int16_t GetVgl() const { return Vgl; }
  void SetVgl(int v) { Vgl = static_cast<int16_t>(v); }
  void SetIC(int32_t v) { IC = ToWord(v); }
  void SetAus(int16_t) {}  // OUTI is declined before
  bool MayJump(int32_t ic) const { return ToWord(ic) < MemSize; }
  static bool HasWord(int32_t a) { return a >= 0 && a < kMemoryCapacity - 1; }
  // A store that leaves the first two bytes of the storing instruction alone (the quiet
  // loop reads them back for the Command record).
  static bool MayStore(int32_t a, int16_t ic) { return HasWord(a) && (a + 1 < ic || a > ic + 1); }
  int16_t Word(int32_t a) const {
    const uint8_t* p = Cpu.Memory + a;
    return static_cast<int16_t>((p[0] << 8) | p[1]);
  }
  void SetWord(int32_t a, int16_t v) {
    uint8_t* p = Cpu.Memory + a;
    p[0] = HighByte(v);
    p[1] = LowByte(v);
    // A store into decoded instructions forgets them (the instruction storing among them).
    if (VORLUX_RARELY(a + 1 >= Cpu.FDecodedLow && a - 3 <= Cpu.FDecodedHigh)) {
      for (int32_t r = a < 3 ? 0 : a - 3; r <= a + 1; ++r) Cpu.ForgetDecoded(r);
      Cpu.FDecodedFrom[a] = Cpu.Memory[a];
      Cpu.FDecodedFrom[a + 1] = Cpu.Memory[a + 1];
    }
  }
  bool Empty(int j) const { return Cpu.Stacks[j].Items.empty(); }
  bool Push(int j, int16_t v) { return Cpu.Stacks[j].Push(v); }
  int16_t Pop(int j) { return Cpu.Stacks[j].Pop(); }
  int16_t Top(int j) const { return Cpu.Stacks[j].Items.back(); }
};

// The compare register's value for a comparison of a with b: 8 equal, 4 low, 2 high.
inline int CompareResult(int16_t a, int16_t b) { return a == b ? 8 : (a < b ? 4 : 2); }

// Executes one instruction. In the quiet state every place that reaches the window answers
// Declined instead, before the instruction has changed anything.
//
// The jump target bias: every jump (BALR, BR, BAL and the branch family) sets the
// instruction counter to its target minus the length of the jumping instruction (2 for
// the RR forms, 4 for the RX forms), because the counter is advanced past the instruction
// that has just run before the next one is fetched; that one is then the one at the
// target. Between the two the counter holds the biased value (a jump to 0 leaves -4).
template <class TState>
inline TCPU::TExec TCPU::Execute(TState& s, const TOperands& o, int16_t ic) {
  constexpr bool quiet = TState::Quiet;
  const int r1 = o.R1;
  if (o.IsRX == 0) {
    const int r2 = o.R2;
    switch (o.Op) {
      case OpBALR:
        if (o.R2 == 0) {
          s.Set(r1, ic);
        } else {
          // Reg[R2] is read after the write to Reg[R1].
          const int16_t link = ToWord(ic + 2);
          const int32_t target = (r1 == r2 ? link : s.Get(r2)) - 2;
          if (VORLUX_RARELY(!s.MayJump(target))) return TExec::Declined;
          s.Set(r1, link);
          s.SetIC(target);
        }
        return TExec::Done;
      case OpBR:  // with mask 15 only
        if (o.IsBR) {
          const int32_t target = s.Get(r2) - 2;
          if (VORLUX_RARELY(!s.MayJump(target))) return TExec::Declined;
          s.SetIC(target);
        }
        return TExec::Done;
      case OpLDCR:
        s.Set(r1, -static_cast<int32_t>(s.Get(r2)));
        return TExec::Done;
      case OpLDR:
        s.Set(r1, s.Get(r2));
        return TExec::Done;
      case OpCMPR:
        s.SetVgl(CompareResult(s.Get(r1), s.Get(r2)));
        return TExec::Done;
      case OpADDR:
        s.Set(r1, int32_t(s.Get(r1)) + s.Get(r2));
        return TExec::Done;
      case OpSUBR:
        s.Set(r1, int32_t(s.Get(r1)) - s.Get(r2));
        return TExec::Done;
      case OpMULR:
        s.Set(r1, int32_t(s.Get(r1)) * s.Get(r2));
        return TExec::Done;
      case OpDIVR:
        if (s.Get(r2) == 0) {
          if constexpr (quiet) return TExec::Declined;
          FWindow->ShowStatus(StatusDivisionByZero);
          return TExec::Failed;
        }
        s.Set(r1, int32_t(s.Get(r1)) / s.Get(r2));
        return TExec::Done;
      case OpPUSH:
        if (!s.Push(o.R2, s.Get(r1))) {
          if constexpr (quiet) return TExec::Declined;
          FWindow->ShowStatus(StatusStackOverflow);
          return TExec::Failed;
        }
        return TExec::Done;
      case OpPOP:
      case OpTOP:
        if (s.Empty(o.R2)) {
          if constexpr (quiet) return TExec::Declined;
          FWindow->ShowStatus(StatusEmptyStack);
          return TExec::Failed;
        }
        s.Set(r1, o.Op == OpPOP ? s.Pop(o.R2) : s.Top(o.R2));
        return TExec::Done;
      default:
        return TExec::Done;
    }
  }
  const int16_t a = o.Op2;
  switch (o.Op) {
    case OpLA:
      s.Set(r1, a);
      return TExec::Done;
    case OpBAL:  // the target was computed before the link register changes
      if (VORLUX_RARELY(!s.MayJump(a - 4))) return TExec::Declined;
      s.Set(r1, ic + 4);
      s.SetIC(a - 4);
      return TExec::Done;
    case OpNOP: {  // NOP and the branches
      const int mask = o.R1;
      if (mask != 0) {
        const int vgl = s.GetVgl();
        if (mask == kAlwaysMask || (vgl & mask) == vgl) {
          if (VORLUX_RARELY(!s.MayJump(a - 4))) return TExec::Declined;
          s.SetIC(a - 4);
        }
      }
      return TExec::Done;
    }
    case OpSTA:
      if (VORLUX_RARELY(!s.MayStore(a, ic))) return TExec::Declined;
      s.SetWord(a, s.Get(r1));
      if constexpr (!quiet) {
        if (!FWindow->RunModeSelected() && !*FAbbruch)
          FWindow->RefreshDataLine(a, FWindow->FindAddressLine(a, DatenSpeicher), true);
      }
      return TExec::Done;
    case OpLDA:
    case OpCMP:
    case OpADD:
    case OpSUB:
    case OpMUL:
    case OpDIV: {
      if (VORLUX_RARELY(!s.HasWord(a))) return TExec::Declined;
      const int16_t w = s.Word(a);
      const int32_t v = s.Get(r1);
      switch (o.Op) {
        case OpLDA: s.Set(r1, w); break;
        case OpCMP: s.SetVgl(CompareResult(int16_t(v), w)); break;
        case OpADD: s.Set(r1, v + w); break;
        case OpSUB: s.Set(r1, v - w); break;
        case OpMUL: s.Set(r1, v * w); break;
        default:
          if (w == 0) {
            if constexpr (quiet) return TExec::Declined;
            FWindow->ShowStatus(StatusDivisionByZero);
            return TExec::Failed;
          }
          s.Set(r1, v / w);
          break;
      }
      return TExec::Done;
    }
    case OpINI:  // the input window completes it
      if constexpr (quiet) return TExec::Declined;
      FWindow->AwaitInput();
      return TExec::Done;
    case OpOUTI: {
      if constexpr (quiet) return TExec::Declined;
      const int16_t v = s.Word(a);
      s.SetAus(v);
      if (!FWindow->AppendOutputLine(v)) {
        FWindow->ShowStatus(StatusNoResources);
        return TExec::Failed;
      }
      ++FOutputs;
      return TExec::Done;
    }
    default:
      return TExec::Done;
  }
}

}  // namespace vorlux
