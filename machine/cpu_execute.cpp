// Decoding and executing one instruction.
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

namespace {
const TMnemonic kBR = TMnemonic::Of("BR");
const TMnemonic kNOPR = TMnemonic::Of("NOPR");
const TMnemonic kEOJ = TMnemonic::Of("EOJ");
const TMnemonic kNOP = TMnemonic::Of("NOP");

// Branch mnemonics by mask; masks without a mnemonic of their own show as "B?".
struct TBranchMnemonics {
  TMnemonic ByMask[16];
  TBranchMnemonics() {
    for (TMnemonic& m : ByMask) m = TMnemonic::Of("B?");
    ByMask[2] = TMnemonic::Of("BH");
    ByMask[4] = TMnemonic::Of("BL");
    ByMask[7] = TMnemonic::Of("BNE");
    ByMask[8] = TMnemonic::Of("BE");
    ByMask[11] = TMnemonic::Of("BNL");
    ByMask[13] = TMnemonic::Of("BNH");
    ByMask[kAlwaysMask] = TMnemonic::Of("B");
  }
};
const TBranchMnemonics kBranch;
}  // namespace

int16_t TCPU::EffectiveAddress(int b, int c, int d) const {
  int32_t disp = (c & 0x0F) * 256 + d;
  int base = c >> 4;
  int index = b & 0x0F;
  if (base != 0) disp += GetReg(base + 6);
  if (index != 0) disp += GetReg(index + 6);
  return ToWord(disp);
}

// The decoded fields, kept in plain locals until the record is written in one go.
struct TCPU::TDecoded {
  const TMnemonic* Mnemonic;
  int IsRX, R1, X, Op2;
};

inline void TCPU::DecodeOperands(TDecoded& out, int op, int b, int c, int d) const {
  out.R1 = 0;
  out.X = 0;
  out.Op2 = 0;
  switch (op) {
    case OpBR:
      if (b >> 4 == kAlwaysMask) {
        out.Mnemonic = &kBR;
      } else {
        out.Mnemonic = &kNOPR;
        out.R1 = b >> 4;
      }
      out.X = b & 0x0F;
      break;
    case OpEOJ:
      // Any EOJ operation code ends a run; it shows as EOJ whatever its second byte.
      out.Mnemonic = &kEOJ;
      break;
    case OpNOP: {
      const int mask = b >> 4;
      out.R1 = mask;
      out.Mnemonic = mask == 0 ? &kNOP : &kBranch.ByMask[mask];
      out.Op2 = EffectiveAddress(b, c, d);
      break;
    }
    default:
      out.Mnemonic = &Mnemonics[op];
      out.IsRX = FOpIsRX[op];
      out.R1 = b >> 4;
      out.X = b & 0x0F;
      if (out.IsRX == 1) out.Op2 = EffectiveAddress(b, c, d);
      break;
  }
}

inline void TCPU::DecodeBytes(int16_t address, int op, int b, int c, int d,
                              TCommand& command) const {
  TDecoded dec;
  dec.IsRX = op >= kFirstRXCode ? 1 : 0;
  DecodeOperands(dec, op, b, c, d);
  command.Adr = address;
  command.Mnemonic = *dec.Mnemonic;
  command.IsRX = static_cast<uint8_t>(dec.IsRX);
  command.R1 = static_cast<uint8_t>(dec.R1);
  command.X = static_cast<uint8_t>(dec.X);
  command.Op2 = static_cast<int16_t>(dec.Op2);
}

void TCPU::GetCommand(int16_t address, TCommand& command) {
  const int32_t a = address;
  if (a >= 0 && a <= kMemoryCapacity - 4) {
    // All four bytes exist: no memory fault is possible.
    DecodeBytes(address, Memory[a], Memory[a + 1], Memory[a + 2], Memory[a + 3], command);
    return;
  }
  // Near or outside the end of memory every byte is read as GetMem reads it, and only the
  // bytes the instruction has, so that each fault is reported as often as it happens.
  const int op = GetMem(a);
  const bool rx = op == OpNOP || FOpIsRX[op] == 1;
  const int b = GetMem(a + 1);
  const int c = rx ? GetMem(a + 2) : 0;
  const int d = rx ? GetMem(a + 3) : 0;
  DecodeBytes(address, op, b, c, d, command);
}

void TCPU::PeekCommand(int16_t address, TCommand& command) const {
  const int32_t a = address;
  DecodeBytes(address, PeekMem(a), PeekMem(a + 1), PeekMem(a + 2), PeekMem(a + 3), command);
}

void TCPU::Compare(int16_t a, int16_t b) {
  SetReg(VglReg, a == b ? 8 : (a < b ? 4 : 2));
}

void TCPU::ExecuteCommand(bool& ok) {
  ok = true;
  const int op = GetReg(BefReg) & 0xFF;
  const int r1 = Command.R1 + 6;
  const int16_t ic = GetReg(BefZaehler);
  if (Command.IsRX == 0) {
    const int r2 = Command.X + 6;
    switch (op) {
      case OpBALR:
        if (Command.X == 0) {
          SetReg(r1, ic);
        } else {
          SetReg(r1, ic + 2);
          SetReg(BefZaehler, GetReg(r2) - 2);
        }
        break;
      case OpBR:  // with mask 15 only
        if (Command.Mnemonic == kBR) SetReg(BefZaehler, GetReg(r2) - 2);
        break;
      case OpLDCR:
        SetReg(r1, -static_cast<int32_t>(GetReg(r2)));
        break;
      case OpLDR:
        SetReg(r1, GetReg(r2));
        break;
      case OpCMPR:
        Compare(GetReg(r1), GetReg(r2));
        break;
      case OpADDR:
        SetReg(r1, int32_t(GetReg(r1)) + GetReg(r2));
        break;
      case OpSUBR:
        SetReg(r1, int32_t(GetReg(r1)) - GetReg(r2));
        break;
      case OpMULR:
        SetReg(r1, int32_t(GetReg(r1)) * GetReg(r2));
        break;
      case OpDIVR:
        if (GetReg(r2) == 0) {
          FWindow->ShowStatus(StatusDivisionByZero);
          ok = false;
        } else {
          SetReg(r1, int32_t(GetReg(r1)) / GetReg(r2));
        }
        break;
      case OpPUSH:
        if (!StackPush(Command.X, GetReg(r1))) {
          FWindow->ShowStatus(StatusStackOverflow);
          ok = false;
        }
        break;
      case OpPOP:
        if (StackEmpty(Command.X)) {
          FWindow->ShowStatus(StatusEmptyStack);
          ok = false;
        } else {
          SetReg(r1, StackPop(Command.X));
        }
        break;
      case OpTOP:
        if (StackEmpty(Command.X)) {
          FWindow->ShowStatus(StatusEmptyStack);
          ok = false;
        } else {
          SetReg(r1, StackTop(Command.X));
        }
        break;
      default:
        break;
    }
    return;
  }
  const int16_t a = Command.Op2;
  switch (op) {
    case OpLA:
      SetReg(r1, a);
      break;
    case OpBAL:  // the target was computed before the link register changes
      SetReg(r1, ic + 4);
      SetReg(BefZaehler, a - 4);
      break;
    case OpNOP: {  // NOP and the branches
      const int mask = Command.R1;
      if (mask != 0) {
        const int vgl = GetReg(VglReg);
        if (mask == kAlwaysMask || (vgl & mask) == vgl) SetReg(BefZaehler, a - 4);
      }
      break;
    }
    case OpSTA: {
      const int16_t v = GetReg(r1);
      SetMem(a, HighByte(v));
      SetMem(int32_t(a) + 1, LowByte(v));
      if (!FWindow->RunModeSelected() && !FAbbruch)
        FWindow->RefreshDataLine(a, FWindow->FindAddressLine(a, DatenSpeicher), true);
      break;
    }
    case OpLDA:
      SetReg(r1, Word(a));
      break;
    case OpCMP:
      Compare(GetReg(r1), Word(a));
      break;
    case OpADD:
      SetReg(r1, int32_t(GetReg(r1)) + Word(a));
      break;
    case OpSUB:
      SetReg(r1, int32_t(GetReg(r1)) - Word(a));
      break;
    case OpMUL:
      SetReg(r1, int32_t(GetReg(r1)) * Word(a));
      break;
    case OpDIV: {
      const int16_t divisor = Word(a);
      if (divisor == 0) {
        FWindow->ShowStatus(StatusDivisionByZero);
        ok = false;
      } else {
        SetReg(r1, int32_t(GetReg(r1)) / divisor);
      }
      break;
    }
    case OpINI:  // the input window completes it
      FWindow->AwaitInput();
      break;
    case OpOUTI: {
      const int16_t v = Word(a);
      SetReg(AusReg, v);
      if (!FWindow->AppendOutputLine(v)) {
        FWindow->ShowStatus(StatusNoResources);
        ok = false;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vorlux
