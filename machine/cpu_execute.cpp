// Decoding and executing one instruction.
#include "common/word16.h"
#include "machine/cpu_execute.h"
#include "machine/operations.h"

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
    for (int i = 0; i < kOperationCount; ++i)
      if (kOperations[i].Form == TOpForm::Branch)
        ByMask[BranchMask(kOperations[i].Code)] = TMnemonic::Of(kOperations[i].Mnemonic);
  }
};
const TBranchMnemonics kBranch;
}  // namespace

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
      if (IsBR(op, b)) {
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

void TCPU::SetWord(int32_t a, int16_t value) {
  if (a >= 0 && a < kMemoryCapacity - 1) {
    Memory[a] = HighByte(value);
    Memory[a + 1] = LowByte(value);
    return;
  }
  SetMem(a, HighByte(value));
  SetMem(a + 1, LowByte(value));
}

void TCPU::ExecuteCommand(bool& ok) {
  TGeneralState s{*this};
  const TOperands o{GetReg(BefReg) & 0xFF, Command.IsRX, Command.R1, Command.X,
                    Command.Mnemonic == kBR, Command.Op2};
  ok = Execute(s, o, GetReg(BefZaehler)) != TExec::Failed;
}

void TCPU::SetCommandFrom(int16_t address, int op, int b, int16_t op2) {
  DecodeBytes(address, op, b, 0, 0, Command);
  Command.Op2 = op2;
}

}  // namespace vorlux
