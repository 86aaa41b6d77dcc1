// The table of operations: one row per entry of the mnemonic table, with everything the
// machine and the assembler need to know of it. The mnemonic table (SetMnemonics), the
// four-byte flags of decoding, the kinds of run mode's quiet loop, the branch mnemonics by
// mask and the assembler's classes of operations are all derived from these rows.
//
// The jump target bias: every jump (BALR, BR, BAL and the branch family) sets the
// instruction counter to its target minus the length of the jumping instruction (2 for
// the RR forms, 4 for the RX forms), because the run loop advances the counter past the
// instruction it has just run; the next instruction fetched is then the one at the target.
#pragma once
#include <cstdint>

#include "machine/codes.h"

namespace vorlux {

// How an operation is written in memory.
enum class TOpForm : uint8_t {
  RR,         // two bytes: code, R1:R2
  RX,         // four bytes: code, R1:X, B:D, D
  Branch,     // a branch mnemonic: operation code OpNOP with the mask in the R1 nibble
  Directive,  // the assembler's alone; as a byte in memory it decodes as four bytes
};

struct TOperation {
  const char* Mnemonic;
  uint8_t Code;       // position in the mnemonic table
  TOpForm Form;
  bool NeedsWindow;   // always reaches the window or ends the run (no quiet execution)
  bool Jumps;         // may set the instruction counter
  bool DataOperand;   // its operand address is a data word the views show
  const char* Meaning;
};

// The rows in the order SetMnemonics fills the table.
extern const TOperation kOperations[];
extern const int kOperationCount;

// The row of a table position, or null for an entry that holds the default "NOPR ".
const TOperation* OperationAt(int code);

// The branch mask of a branch mnemonic's table position (OpNOP + mask).
constexpr int BranchMask(int code) { return code - OpNOP; }

// The one test for BR: operation code OpBR with mask 15 in the R1 nibble of byte b;
// operation code OpBR with any other mask is a NOPR.
constexpr bool IsBR(int op, int b) { return op == OpBR && b >> 4 == kAlwaysMask; }

// Whether the operation code (as stored in memory) shows its operand address in the data
// view: LA, STA, LDA to DIV, INI and OUTI.
bool ShowsDataOperand(int op);

}  // namespace vorlux
