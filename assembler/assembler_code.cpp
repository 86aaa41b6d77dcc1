// Operand parsing, code generation, the literal pool and the fix-up step.
#include "assembler/assembler.h"
#include "assembler/assembler_internal.h"
#include "common/word16.h"
#include "machine/cpu.h"
#include "machine/operations.h"

namespace vorlux {

using namespace asm_detail;

namespace {

// A register operand is named in its error message by its first five characters.
constexpr size_t kRegisterNameLength = 5;
constexpr size_t kAddressLength = 10;

bool IsRegisterRegister(int code) {
  switch (code) {
    case OpBALR:
    case OpLDCR:
    case OpLDR:
    case OpCMPR:
    case OpADDR:
    case OpSUBR:
    case OpMULR:
    case OpDIVR:
    case OpPUSH:
    case OpPOP:
    case OpTOP:
      return true;
    default:
      return false;
  }
}

bool IsRegisterStorage(int code) {
  switch (code) {
    case OpLA:
    case OpBAL:
    case OpSTA:
    case OpLDA:
    case OpCMP:
    case OpADD:
    case OpSUB:
    case OpMUL:
    case OpDIV:
      return true;
    default:
      return false;
  }
}

// BH, BL, BNE, BE, BNL, BNH, B: table position OpNOP + mask.
bool IsBranch(int code) {
  const TOperation* op = OperationAt(code);
  return op && op->Form == TOpForm::Branch;
}

uint8_t Byte(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

// --- Operands ------------------------------------------------------------------------------

int TAssembler::ReadNumber(std::string_view text, int low, int high, int16_t& value) {
  value = 0;
  int64_t converted = 0;
  // The number is read whole: cutting it to its first characters would turn -32768 into
  // -3276 without a word.
  if (!ConvertNumber(text, converted)) return NumNotANumber;
  // The limits are tested on the 16-bit word, not on the number as written: "$FFFF" is seen as -1
  // and gives NumBelow when low is 0. On each failure value keeps the 0 set above.
  int16_t word = ToWord(converted);
  if (word < low) return NumBelow;
  if (word > high) return NumAbove;
  value = word;
  return NumOK;
}

// Both failures return 0 so that the caller can finish encoding its line; the bytes do not matter
// any more, because ErrorFound ends Start's loop and the image is cleared. A true result of
// GetRegState leads to the "not activated" error.
int TAssembler::ParseRegNr(std::string_view text) {
  int16_t r = 0;
  if (ReadNumber(text, 0, 15, r) != NumOK) {
    ErrorMessage(text, LineNr, ErrBadRegister);
    return 0;
  }
  if (FCPU.GetRegState(r)) {
    ErrorMessage(text.substr(0, kRegisterNameLength), LineNr, ErrRegInactive);
    return 0;
  }
  return r;
}

// "TAB(3)" gives Address "TAB" and Index "3". The cut to ten characters comes first, so a bracket
// beyond them is not seen. Without ")" the index is emptied, which spares ParseAdrNr a second
// error about a register number.
TAddressOperand asm_detail::SplitAddressOperand(std::string_view operand) {
  TAddressOperand result;
  operand = operand.substr(0, kAddressLength);
  result.Taken = operand.size();
  result.Address = operand;
  size_t open = operand.find('(');
  if (open != std::string_view::npos) {
    result.Address = operand.substr(0, open);
    result.Index = operand.substr(open + 1);
    if (result.Index.find(')') == std::string_view::npos) {
      result.BracketMissing = true;
      result.Index = {};
    } else {
      result.Index.remove_suffix(1);
    }
  }
  return result;
}

// Adds to the bytes instead of setting them, as the caller has already put a register or mask into
// byte2 and the base register into byte3. With byte2 = $10, byte3 = $C0 and operand "$0123(4)" the
// result is $14, $C1, $23. Names and literals have no known address yet, so they only leave a
// reference in AdressList. An empty operand reaches the last branch and is a bad address.
void TAssembler::ParseAdrNr(std::string_view operand, int& byte2, int& byte3, int& byte4) {
  const TAddressOperand split = SplitAddressOperand(operand);
  if (split.BracketMissing) ErrorMessage("", LineNr, ErrBracketMissing);
  const std::string_view address = split.Address;
  const std::string_view index = split.Index;
  const char first = address.empty() ? '\0' : address[0];
  if (first == '$' || IsDigit(first)) {
    int16_t value = 0;
    int result = ReadNumber(address, 0, FCPU.MemSize() - 1, value);
    if (result == NumOK) {
      byte3 += HighByte(value);
      byte4 = LowByte(value);
      if (!index.empty()) byte2 += ParseRegNr(index);
    } else if (result == NumNotANumber) {
      ErrorMessage("", LineNr, ErrBadNumber);
    } else {
      ErrorMessage("", LineNr, ErrBadAddress);
    }
  } else if (first == '\'') {
    std::string_view literal = address.substr(1);
    if (!literal.empty()) literal.remove_suffix(1);
    int16_t value = 0;
    // The literal's text without its quotes becomes the name of the reference; WriteLiterals later
    // defines that name and places the word. The position LocCounter + 2 is the instruction's
    // third byte, where the address field begins.
    int result = ReadNumber(literal, -32768, 32767, value);
    if (result == NumOK)
      AdressList.Add(MakeEntry(literal, LineNr, ToWord(LocCounter + 2)));
    else if (result == NumNotANumber)
      ErrorMessage("", LineNr, ErrBadNumber);
    else
      ErrorMessage("", LineNr, ErrBadAddress);
  } else if (IsUpperLetter(first)) {
    // This relies on LocCounter still being the address of the instruction itself, so
    // EncodeInstruction must run after the operand has been parsed. byte3 and byte4 stay as they
    // are, for WriteAdrToMemory to add the address to.
    AdressList.Add(MakeEntry(address, LineNr, ToWord(LocCounter + 2)));
    if (!index.empty()) byte2 += ParseRegNr(index);
  } else {
    ErrorMessage("", LineNr, ErrBadAddress);
  }
}

// --- Code generation -----------------------------------------------------------------------

void TAssembler::WriteToMemory(int length, int byte1, int byte2, int byte3, int byte4) {
  // Two bytes are written for every length. Above 4, as DS can ask for, byte3 and byte4 are
  // ignored and zeros fill the rest: length 20 gives two bytes and 18 zeros.
  SourceCode.Append(Byte(byte1));
  SourceCode.Append(Byte(byte2));
  if (length == 4) {
    SourceCode.Append(Byte(byte3));
    SourceCode.Append(Byte(byte4));
  } else if (length > 4) {
    SourceCode.AppendZeros(static_cast<size_t>(length - 2));
  }
}

void TAssembler::Nocode() {
  StruktList.Add(MakeEntry("0", LineNr, LocCounter));
}

// The listing entry and the code line must take the address before LocCounter moves on. An entry
// in StruktList carries the length in the place of the name; "0" from Nocode means a line without
// bytes.
void TAssembler::EncodeInstruction(int length, int byte1, int byte2, int byte3, int byte4) {
  WriteToMemory(length, byte1, byte2, byte3, byte4);
  StruktList.Add(MakeEntry(std::to_string(length), LineNr, LocCounter));
  CodeLines.push_back(TCodeLine{LineNr, LocCounter});
  LocCounter = ToWord(LocCounter + length);
}

void TAssembler::ParseOperator(const std::vector<std::string>& fields) {
  const std::string& operation = fields[1];
  const std::string& operand1 = fields[2];
  const std::string& operand2 = fields[3];
  // The lookup key has exactly five characters: "LA" is padded with three blanks, a longer
  // operation is cut.
  std::string key = (operation + "     ").substr(0, 5);
  const int code = FCPU.CodeNr(key);
  // The base register goes into the upper half of byte 3. It is taken as it stands now, so a later
  // USING does not change instructions already encoded.
  const int base = UsingReg << 4;

  if (code == OpNOPR) {
    EncodeInstruction(2, 0, 0, 0, 0);
  } else if (IsRegisterRegister(code)) {
    int r1 = ParseRegNr(operand1);
    int r2 = ParseRegNr(operand2);
    EncodeInstruction(2, code, (r1 << 4) + r2, 0, 0);
  } else if (code == OpBR) {
    EncodeInstruction(2, OpBR, (kAlwaysMask << 4) + ParseRegNr(operand2), 0, 0);
  } else if (code == OpEOJ) {
    EncodeInstruction(2, OpEOJ, kEOJByte, 0, 0);
  } else if (IsRegisterStorage(code)) {
    int byte2 = ParseRegNr(operand1) << 4;
    int byte3 = base;
    int byte4 = 0;
    ParseAdrNr(operand2, byte2, byte3, byte4);
    EncodeInstruction(4, code, byte2, byte3, byte4);
  } else if (code == OpNOP) {
    EncodeInstruction(4, 0, 0, 0, 0);
  } else if (IsBranch(code)) {
    // The branches share one machine code, OpNOP, and differ in the mask in the upper half of byte
    // 2: table position OpNOP + 8 gives $80.
    int byte2 = (code - OpNOP) << 4;
    int byte3 = base;
    int byte4 = 0;
    ParseAdrNr(operand2, byte2, byte3, byte4);
    EncodeInstruction(4, OpNOP, byte2, byte3, byte4);
  } else if (code == OpINI || code == OpOUTI) {
    int byte2 = 0;
    int byte3 = base;
    int byte4 = 0;
    ParseAdrNr(operand2, byte2, byte3, byte4);
    EncodeInstruction(4, code, byte2, byte3, byte4);
  } else if (code == OpEND) {
    DoEnd();
  } else if (code == OpDC) {
    DoDC(fields);
  } else if (code == OpDS) {
    DoDS(fields);
  } else if (code == OpSTART) {
    DoStart(fields);
  } else if (code == OpUSING) {
    Nocode();
    UsingReg = static_cast<uint8_t>(ParseRegNr(operand1));
  } else {
    ErrorMessage(operation, LineNr, ErrUnknownCommand);
  }
}

TOperandRoles asm_detail::OperandRoles(int code) {
  // The same distinctions in the same order as ParseOperator.
  using R = TOperandRole;
  if (code == OpNOPR) return {R::Ignored, R::Ignored};
  if (IsRegisterRegister(code)) return {R::Register, R::Register};
  if (code == OpBR) return {R::Ignored, R::Register};
  if (code == OpEOJ) return {R::Ignored, R::Ignored};
  if (IsRegisterStorage(code)) return {R::Register, R::Address};
  if (code == OpNOP) return {R::Ignored, R::Ignored};
  if (IsBranch(code) || code == OpINI || code == OpOUTI) return {R::Ignored, R::Address};
  if (code == OpDC) return {R::Ignored, R::Constant};
  if (code == OpDS) return {R::Ignored, R::Storage};
  if (code == OpSTART) return {R::Ignored, R::Start};
  if (code == OpUSING) return {R::Register, R::Ignored};
  return {R::Ignored, R::Ignored};  // END, and an unknown operation
}

bool asm_detail::IsDirective(int code) {
  const TOperation* op = OperationAt(code);
  return op && op->Form == TOpForm::Directive;
}

// The range is tested before the parity. An odd address is still left in value, whereas a bad
// number leaves 0 there.
int TAssembler::StartAddressError(std::string_view operand, int memSize, int16_t& value) {
  if (ReadNumber(operand, 0, memSize - 1, value) != NumOK) return ErrBadStart;
  if (value % 2 != 0) return ErrStartOdd;
  return -1;
}

int TAssembler::ConstantError(std::string_view operand, int16_t& value) {
  // The value stands between two characters, normally apostrophes: DC '25'.
  std::string_view text = operand.empty() ? operand : operand.substr(1);
  // The outer characters are dropped without being checked. '25' leaves "25", and '' leaves an
  // empty text, which is reported as a bad number.
  if (!text.empty()) text.remove_suffix(1);
  const int result = ReadNumber(text, -32768, 32767, value);
  if (result == NumNotANumber) return ErrBadNumber;
  if (result != NumOK) return ErrBadAddress;
  return -1;
}

// Storage is counted in words of two bytes: "10F" gives count 10 and size 20, and a lone "F" keeps
// the preset size 2. A count must be at least 2, so "1F" is a bad address; the upper limit keeps
// size below memSize.
int TAssembler::StorageError(std::string_view operand, int memSize, int& size) {
  size = 2;
  const char first = operand.empty() ? '\0' : operand[0];
  if (first != '$' && !IsDigit(first) && first != 'F') return ErrBadDS;
  if (operand.size() > 1) {
    operand.remove_suffix(1);  // the type letter, normally F
    int16_t count = 0;
    const int result = ReadNumber(operand, 2, (memSize - 1) / 2, count);
    size = 2 * count;
    if (result == NumNotANumber) return ErrBadNumber;
    if (result != NumOK) return ErrBadAddress;
  }
  return -1;
}

// Nocode comes first so that the listing entry keeps the counter from before the START. The
// accepted address goes to the machine as program start, from which WriteAdrToMemory later
// computes image positions, and also into the instruction counter.
void TAssembler::DoStart(const std::vector<std::string>& fields) {
  Nocode();
  int16_t value = 0;
  const int error = StartAddressError(fields[3], FCPU.MemSize(), value);
  LocCounter = value;
  if (error >= 0) {
    ErrorMessage("", LineNr, error);
  } else if (!SourceCode.empty()) {
    // The image begins at the start address; once code has been produced a new start
    // address would separate the image positions from the addresses.
    ErrorMessage("", LineNr, ErrStartAfterCode);
  } else {
    FCPU.SetProgStartAdr(LocCounter);
    FCPU.SetReg(BefZaehler, LocCounter);
  }
}

void TAssembler::DoDC(const std::vector<std::string>& fields) {
  int16_t value = 0;
  const int error = ConstantError(fields[3], value);
  if (error >= 0) {
    ErrorMessage("", LineNr, error);
  } else {
    // Words are stored high byte first: -2 becomes $FF $FE. No entry goes into CodeLines, since
    // the line holds data and no instruction.
    SourceCode.Append(Byte(HighByte(value)));
    SourceCode.Append(Byte(LowByte(value)));
    StruktList.Add(MakeEntry("2", LineNr, LocCounter));
    LocCounter = ToWord(LocCounter + 2);
  }
}

void TAssembler::DoDS(const std::vector<std::string>& fields) {
  int size = 2;
  const int error = StorageError(fields[3], FCPU.MemSize(), size);
  if (error >= 0) {
    ErrorMessage("", LineNr, error);
    return;
  }
  WriteToMemory(size, 0, 0, 0, 0);
  StruktList.Add(MakeEntry(std::to_string(size), LineNr, LocCounter));
  LocCounter = ToWord(LocCounter + size);
}

void TAssembler::DoEnd() {
  // Every END places the literals not yet placed: the pool of an earlier END stays where
  // it is, a literal first used after it gets its word here.
  WriteLiterals();
  FCPU.SetProgEndAdr(LocCounter);
}

// Places one word for each referenced literal that has no definition yet; repeated uses of the
// same name share it. Literals are told from labels by their first character, as a label has to
// begin with a letter. For '300' the bytes are $01 $2C.
void TAssembler::WriteLiterals() {
  Nocode();
  // References before the previous pool all name defined literals by now (that pool
  // placed every one still missing), so only the later ones need a look.
  for (size_t k = FPoolChecked; k < AdressList.Count(); ++k) {
    const std::string& reference = AdressList[k];
    std::string name = EntryName(reference);
    if (name.empty() || !(name[0] == '-' || IsDigit(name[0]))) continue;
    if (NameDefined(NameList, name)) continue;
    // The definition carries the line of the literal's first use, while the listing entry below
    // carries the current line and the mark "-1" in place of a length.
    NameList.Add(MakeEntry(name, EntryLine(reference), LocCounter));
    int64_t value = 0;
    if (!ConvertNumber(name, value)) value = 0;
    const int16_t word = ToWord(value);
    StruktList.Add(MakeEntry("-1", LineNr, LocCounter));
    SourceCode.Append(Byte(HighByte(word)));
    SourceCode.Append(Byte(LowByte(word)));
    LocCounter = ToWord(LocCounter + 2);
  }
  FPoolChecked = AdressList.Count();
  LiteralsWritten = true;
}

int TAssembler::ImageByte(long i) const {
  if (i < 0 || static_cast<size_t>(i) >= SourceCode.size()) return -1;
  // Positions past the kept bytes lie beyond every address the image is read at.
  if (!SourceCode.Holds(static_cast<size_t>(i))) return -1;
  return SourceCode[static_cast<size_t>(i)];
}

// Adds each name's address to the two bytes its reference points at, now that labels and literals
// are placed. With start $0100, a reference at $0106 and a name at $0120, positions 6 and 7 change
// from $C0 $00 to $C1 $20. Adding instead of overwriting keeps the base register in the upper half
// of the first byte.
void TAssembler::WriteAdrToMemory() {
  const int16_t start = FCPU.GetProgStartAdr();
  while (!AdressList.Empty()) {
    const std::string reference = AdressList.TakeFirst();
    const int16_t address = EntryAddress(reference);
    if (address < 0) continue;
    const std::string name = EntryName(reference);
    const long k = NameList.FindLast(name);
    if (k < 0) {
      // The loop goes on after an unknown name, so each one is reported and the last stays on the
      // panel. The line comes from the reference, because LineNr is already past the source.
      ErrorMessage(name, EntryLine(reference), ErrUnknownName);
      continue;
    }
    const int16_t defined = EntryAddress(NameList[static_cast<size_t>(k)]);
    const long i = Unsigned(ToWord(address - start));
    const int high = ImageByte(i);
    const int low = ImageByte(i + 1);
    if (high < 0 || low < 0) continue;  // no image bytes there (cannot happen: START rule)
    SourceCode.Set(static_cast<size_t>(i), Byte(high + HighByte(defined)));
    SourceCode.Set(static_cast<size_t>(i) + 1, Byte(low + LowByte(defined)));
  }
  AdressList.Clear();
  SetProgress(50);
}

}  // namespace vorlux
