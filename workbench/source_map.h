// Where the instructions of an assembled program stand in its source: from a source line
// to the address of its instruction and back. Breakpoints set on source lines and the
// line of the instruction a run stopped at go through this.
#pragma once
#include <cstdint>
#include <vector>

#include "assembler/assembler.h"

namespace vorlux {

class TSourceMap {
 public:
  TSourceMap() = default;
  // The lines holding instructions, as the assembler lists them (ascending lines).
  explicit TSourceMap(std::vector<TCodeLine> codeLines);

  bool Empty() const { return FByLine.empty(); }
  // The line of the instruction a breakpoint on `line` means: the line itself when it
  // holds an instruction, else the next line that does; 0 when none follows.
  int CodeLineFrom(int line) const;
  // The address of the instruction on `line`, or -1 when the line holds none.
  int32_t AddressOfLine(int line) const;
  // The line of the instruction at `address`, or 0 when no instruction starts there.
  int LineOfAddress(int32_t address) const;
  // Breakpoints kept on source lines, after the source was assembled again: each stays
  // on its line while that holds an instruction and otherwise goes to the next line that
  // does; ascending, without repeats, those with no instruction after them dropped.
  std::vector<int> PlaceBreakpoints(const std::vector<int>& lines) const;

 private:
  std::vector<TCodeLine> FByLine;     // ascending lines
  std::vector<TCodeLine> FByAddress;  // ascending addresses
};

}  // namespace vorlux
