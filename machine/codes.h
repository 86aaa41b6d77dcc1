// The model computer's operation codes and run-status codes, by name.
#pragma once
#include <cstdint>

namespace vorlux {

// Operation codes: the positions of the mnemonic table. Codes below kFirstRXCode are
// two-byte register-register instructions, the others four-byte register-storage ones.
// The conditional branch mnemonics (OpBH ... OpB) are table positions 71 + mask; in
// memory they are all OpNOP (the branch family) with the mask in the R1 nibble. The
// directives are in the table only for the assembler.
enum TOpCode : int {
  OpNOPR = 0x00,
  OpBALR = 0x05,
  OpBR = 0x07,
  OpEOJ = 0x0A,
  OpLDCR = 0x13,
  OpLDR = 0x18,
  OpCMPR = 0x19,
  OpADDR = 0x1A,
  OpSUBR = 0x1B,
  OpMULR = 0x1C,
  OpDIVR = 0x1D,
  OpPUSH = 0x3C,
  OpPOP = 0x3D,
  OpTOP = 0x3E,
  OpLA = 0x41,
  OpBAL = 0x45,
  OpNOP = 0x47,  // also the operation code of every branch in memory
  OpBH = 0x49,
  OpBL = 0x4B,
  OpBNE = 0x4E,
  OpBE = 0x4F,
  OpSTA = 0x50,
  OpBNL = 0x52,
  OpBNH = 0x54,
  OpB = 0x56,
  OpLDA = 0x58,
  OpCMP = 0x59,
  OpADD = 0x5A,
  OpSUB = 0x5B,
  OpMUL = 0x5C,
  OpDIV = 0x5D,
  OpINI = 0x72,
  OpOUTI = 0x73,
  OpEND = 0x80,
  OpDC = 0x81,
  OpDS = 0x82,
  OpSTART = 0x83,
  OpUSING = 0x84,
};
constexpr int kFirstRXCode = 0x40;
// What CodeNr answers for a text that is no mnemonic.
constexpr int kNoOpCode = 256;
// The second byte of EOJ as the assembler writes it, and the mask of BR and B.
constexpr int kEOJByte = 0x04;
constexpr int kAlwaysMask = 0x0F;

// The run states and run-time errors shown in the machine window's status line.
enum TStatus : int {
  StatusIdle = 0,              // "Rechner im Leerlauf"
  StatusWaiting = 1,           // "Rechner im Wartestand"
  StatusRunMode = 2,           // running in run mode
  StatusSlowMode = 3,          // running in slow mode
  StatusStepMode = 4,          // running in step mode
  StatusAborted = 5,           // the abort key
  StatusEnded = 6,             // EOJ
  StatusMemoryOverflow = 7,    // the instruction counter reached the memory size
  StatusDivisionByZero = 8,
  StatusInvalidAddress = 9,    // memory access outside the memory, or no view line
  StatusEmptyStack = 10,
  StatusStackOverflow = 11,
  StatusNoResources = 12,      // an output line could not be created
  StatusBreakpoint = 13,       // stopped before the instruction at a breakpoint
  StatusSteppedBack = 14,      // the last instruction was taken back
  StatusNoStepBack = 16,       // nothing to take back
  StatusBadFormat = 20,        // a machine-code file line is not a number
  StatusProgramTooLarge = 21,  // a machine-code file does not fit into memory
};

}  // namespace vorlux
