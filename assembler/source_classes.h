// What each character of a source line is to the assembler: label, operation, operand
// kinds, comment, or not recognised. The editor colours its lines by these classes; the
// scanner and the rules are the assembler's own, so a line looks the way it assembles.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlux {

enum class TSourceClass : uint8_t {
  Plain,      // blanks, commas, brackets
  Label,      // a label in column 1
  Mnemonic,   // the operation of an instruction
  Directive,  // START, END, DC, DS, USING
  Register,   // a register number (also an index register)
  Number,     // a number: an address, START's address, DS's size
  Name,       // a name used as an address
  Literal,    // a number between apostrophes (a literal, DC's value)
  Comment,    // a comment, and whatever else the assembler passes over
  Unknown,    // not recognised: an unknown operation, a bad label or operand
};

// A run of characters of one class: positions in the line, from 0.
struct TClassSpan {
  int Begin = 0;
  int Length = 0;
  TSourceClass Class = TSourceClass::Plain;
  bool operator==(const TClassSpan& o) const {
    return Begin == o.Begin && Length == o.Length && Class == o.Class;
  }
};

// What an operand is checked against: the memory size in bytes and the activated
// general registers (bit r set = register r active).
struct TSourceRules {
  int MemSize = 4096;
  uint16_t RegActivation = 0xFFFF;
};

// Classifies one source line (Windows-1252, one byte per character, as the assembler
// reads it). spans receives the runs of every class but Plain, in line order, without
// overlaps; characters in no span are Plain. Looks at the line alone: whether a name is
// defined elsewhere is not its concern.
void ClassifySourceLine(std::string_view line, const TSourceRules& rules,
                        std::vector<TClassSpan>& spans);

}  // namespace vorlux
