/*
 * Answers line and address lookups by binary search over two sorted copies of one instruction
 * list, both built in the constructor and left unchanged by the lookups here. PlaceBreakpoints
 * moves its lines through CodeLineFrom.
 */
#include "workbench/source_map.h"

#include <algorithm>

namespace vorlux {

TSourceMap::TSourceMap(std::vector<TCodeLine> codeLines) : FByLine(std::move(codeLines)) {
  std::stable_sort(FByLine.begin(), FByLine.end(),
                   [](const TCodeLine& a, const TCodeLine& b) { return a.Line < b.Line; });
  // Copied after the sort by line: the stable sort below then keeps entries with equal addresses
  // in line order, so LineOfAddress finds the lowest line.
  FByAddress = FByLine;
  std::stable_sort(FByAddress.begin(), FByAddress.end(),
                   [](const TCodeLine& a, const TCodeLine& b) { return a.Address < b.Address; });
}

int TSourceMap::CodeLineFrom(int line) const {
  const auto it = std::lower_bound(FByLine.begin(), FByLine.end(), line,
                                   [](const TCodeLine& c, int l) { return c.Line < l; });
  return it == FByLine.end() ? 0 : it->Line;
}

int32_t TSourceMap::AddressOfLine(int line) const {
  const auto it = std::lower_bound(FByLine.begin(), FByLine.end(), line,
                                   [](const TCodeLine& c, int l) { return c.Line < l; });
  return it != FByLine.end() && it->Line == line ? it->Address : -1;
}

int TSourceMap::LineOfAddress(int32_t address) const {
  const auto it = std::lower_bound(FByAddress.begin(), FByAddress.end(), address,
                                   [](const TCodeLine& c, int32_t a) { return c.Address < a; });
  return it != FByAddress.end() && it->Address == address ? it->Line : 0;
}

std::vector<int> TSourceMap::PlaceBreakpoints(const std::vector<int>& lines) const {
  std::vector<int> placed;
  for (int line : lines)
    if (const int code = CodeLineFrom(line); code > 0) placed.push_back(code);
  std::sort(placed.begin(), placed.end());
  placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
  return placed;
}

}  // namespace vorlux
