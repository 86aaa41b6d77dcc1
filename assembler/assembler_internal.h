// Small helpers shared by the assembler's source files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlux {
namespace asm_detail {

// A blank of the source: the space or the tab character.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsUpperLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The assembler's number notation without any length cut: optional "+" or "-" and
// decimal digits, or "$" and hexadecimal digits 0 to 9, A to F. False when the text is
// no number or lies outside the 32-bit range.
bool ConvertNumber(std::string_view text, int64_t& value);

// A decimal integer as the assembler writes it into its lists; 0 for anything else.
int64_t DecimalValue(std::string_view text);

// What the encoder makes of each operand of an operation.
enum class TOperandRole : uint8_t {
  Ignored,   // not looked at
  Register,  // a register number
  Address,   // a number, a name or a literal, with an index register in brackets
  Start,     // START's start address
  Constant,  // DC's value between two characters
  Storage,   // DS's size
};
struct TOperandRoles {
  TOperandRole First = TOperandRole::Ignored;
  TOperandRole Second = TOperandRole::Ignored;
};
// The roles of the operands of an operation code (CodeNr); an unknown operation (256)
// has none.
TOperandRoles OperandRoles(int code);
// True for the codes of the directives START, END, DC, DS and USING.
bool IsDirective(int code);

// An address operand as the encoder reads it: its first ten characters, split into the
// address and the index register between brackets.
struct TAddressOperand {
  std::string_view Address;
  std::string_view Index;      // without the brackets; empty without an index
  bool BracketMissing = false;  // "(" without ")"
  size_t Taken = 0;             // characters of the operand read at all
};
TAddressOperand SplitAddressOperand(std::string_view operand);

}  // namespace asm_detail
}  // namespace vorlux
