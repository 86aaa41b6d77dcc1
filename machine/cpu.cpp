/*
 * Sets up the model computer and holds its basic register, stack and fault operations. InitSystem
 * puts registers, stacks and memory into their starting state, and SetMnemonics derives the
 * instruction lengths from the mnemonic table. SetOpKinds turns those lengths into the kinds and
 * handlers the quiet loop dispatches on, so it has to run after them. InitSystem draws nothing and
 * can run before SetWindow, whereas clearing a register or stack and reporting a fault go straight
 * to the window.
 */
#include "machine/cpu.h"

#include "common/word16.h"
#include "machine/operations.h"

namespace vorlux {

namespace {

const char* const kRegisterNames[kRegisterCount] = {
    "Befehlszähler", "Adressregister", "Vergleichsreg.", "Befehlsregister", "Ausgaberegister",
    "Eingaberegister", "Akku", "Register 1", "Register 2", "Register 3", "Register 4",
    "Register 5", "Register 6", "Register 7", "Register 8", "Register 9", "Register 10",
    "Register 11", "Register 12", "Register 13", "Register 14", "Register 15"};

void FillMnemonics(TMnemonic (&table)[256]) {
  for (TMnemonic& m : table) m = TMnemonic::Of("NOPR");
  for (int i = 0; i < kOperationCount; ++i)
    table[kOperations[i].Code] = TMnemonic::Of(kOperations[i].Mnemonic);
}

// Shorter text is refused, not padded: "LA" gives kNoOpCode, while "LA" with three blanks can
// match. The lowest matching code wins, which matters for NOPR because every unassigned code
// carries it.
int CodeNrIn(const TMnemonic (&table)[256], std::string_view text) {
  if (text.size() > 5) text = text.substr(0, 5);
  if (text.size() != 5) return kNoOpCode;
  for (int i = 0; i < 256; ++i)
    if (table[i].View() == text) return i;
  return kNoOpCode;
}

}  // namespace

TMnemonic TMnemonic::Of(std::string_view text) {
  TMnemonic m;
  for (int i = 0; i < 5; ++i) m.Chars[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  return m;
}

TCPU::TCPU(bool& abbruch, const uint16_t& memSize) : FAbbruch(&abbruch), FMemSize(memSize) {
  SetOpKinds();
}

void TCPU::SetOpKinds() {
  for (int op = 0; op < 256; ++op) {
    const bool rx = op == OpNOP || FOpIsRX[op] == 1;  // as GetCommand decodes it
    const TOperation* row = OperationAt(op);
    FOpKind[op] = row && row->NeedsWindow ? uint8_t{kOpNeedsWindow}
                  : rx                    ? uint8_t{kOpRX}
                                          : uint8_t{kOpRR};
  }
  struct TOwn {
    int Op;
    uint8_t Kind, Handler;
  };
  static const TOwn kOwn[] = {
      {OpLA, kOpRX, kHLA},     {OpLDA, kOpRX, kHLDA},   {OpSTA, kOpRX, kHSTA},
      {OpADD, kOpRX, kHADD},   {OpSUB, kOpRX, kHSUB},   {OpCMP, kOpRX, kHCMP},
      {OpMUL, kOpRX, kHMUL},   {OpDIV, kOpRX, kHDIV},   {OpNOP, kOpRX, kHNOP},
      {OpBAL, kOpRX, kHBAL},   {OpADDR, kOpRR, kHADDR}, {OpSUBR, kOpRR, kHSUBR},
      {OpCMPR, kOpRR, kHCMPR}, {OpLDR, kOpRR, kHLDR},   {OpLDCR, kOpRR, kHLDCR},
      {OpMULR, kOpRR, kHMULR}, {OpDIVR, kOpRR, kHDIVR}, {OpBR, kOpRR, kHBR},
      {OpBALR, kOpRR, kHBALR}, {OpPUSH, kOpRR, kHPUSH}, {OpPOP, kOpRR, kHPOP},
      {OpTOP, kOpRR, kHTOP},   {OpNOPR, kOpRR, kHNOPR},
  };
  for (int op = 0; op < 256; ++op)
    FOpHandler[op] = FOpKind[op] == kOpNeedsWindow ? uint8_t{kHWindow}
                     : FOpKind[op] == kOpRX        ? uint8_t{kHRX}
                                                   : uint8_t{kHRR};
  // The kind must agree before a code gets its own handler. When the constructor calls this,
  // FOpIsRX is still all zero, so OpLA counts as two-byte and keeps kHRR until SetMnemonics runs.
  for (const TOwn& own : kOwn)
    if (FOpKind[own.Op] == own.Kind) FOpHandler[own.Op] = own.Handler;
  ForgetAllDecoded();  // decoded by the old table
}

void TCPU::InitRegister(int index, std::string_view name, bool inactive) {
  TRegister& r = Register[index];
  // Cut to 40 characters, never in the middle of a multi-byte character.
  size_t cut = name.size();
  if (cut > 40) {
    // A two-byte character at bytes 39 and 40 moves the cut back to 39, dropping it whole.
    cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  }
  r.Name.assign(name.substr(0, cut));
  r.Inactive = inactive;
  RegValues[index] = 0;
}

void TCPU::InitSystem(uint16_t regWord, uint16_t stackWord) {
  for (int i = 0; i <= 5; ++i) InitRegister(i, kRegisterNames[i], false);
  // Bit 0 belongs to Akku, so a word of 3 activates Akku and Register 1 only; the control
  // registers above stay active whatever the word says.
  for (int i = 6; i < kRegisterCount; ++i)
    InitRegister(i, kRegisterNames[i], ((regWord >> (i - 6)) & 1) == 0);
  for (int j = 0; j < kStackCount; ++j) StackCreate(j, ((stackWord >> j) & 1) == 0);
  SetMnemonics();
  // The capacity bound keeps SetMem from reaching MemoryFault, which would need the window.
  for (int a = 0; a < MemSize() && a < kMemoryCapacity; ++a) SetMem(a, 0);
  Loaded = false;
  Running = false;
}

void TCPU::ClearRegister(int index) {
  RegValues[index] = 0;
  FWindow->ShowRegister(index);
}

void TCPU::StackCreate(int j, bool inactive) {
  Stacks[j].Inactive = inactive;
  Stacks[j].Items = std::vector<int16_t>();
  Stacks[j].ForgetRecord();
}

void TCPU::StackClear(int j) {
  Stacks[j].Items.clear();
  Stacks[j].ForgetRecord();
  FWindow->ShowStack(j);
}

bool TCPU::StackPush(int j, int16_t value) {
  if (!Stacks[j].Push(value)) return false;
  if (!Deferred()) FWindow->ShowStack(j);
  return true;
}

// The stack must not be empty, so callers test StackEmpty first.
int16_t TCPU::StackPop(int j) {
  const int16_t v = Stacks[j].Pop();
  if (!Deferred()) FWindow->ShowStack(j);
  return v;
}

// Setting the abort flag is what ends the run, since ProgEnde reads it; the access itself returns
// normally, GetMem with 0.
void TCPU::MemoryFault() {
  FWindow->ShowStatus(StatusInvalidAddress);
  *FAbbruch = true;
}

void TCPU::SetMnemonics() {
  FillMnemonics(Mnemonics);
  // A code whose entry is the default mnemonic counts as two bytes whatever its value.
  const TMnemonic nopr = TMnemonic::Of("NOPR");
  for (int op = 0; op < 256; ++op) FOpIsRX[op] = op >= kFirstRXCode && Mnemonics[op] != nopr ? 1 : 0;
  SetOpKinds();
}

int TCPU::CodeNr(std::string_view text) const { return CodeNrIn(Mnemonics, text); }

int DefaultCodeNr(std::string_view text) {
  // Filled once, on the first call, then shared by later ones.
  static const struct TDefaultTable {
    TMnemonic Table[256];
    TDefaultTable() { FillMnemonics(Table); }
  } kDefault;
  return CodeNrIn(kDefault.Table, text);
}

}  // namespace vorlux
