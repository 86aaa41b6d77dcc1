// The 20,000-line source the benchmarks of the assembler and the editor work on.
#pragma once
#include <string>
#include <vector>

namespace vorlux::bench {

// 2,000 blocks of ten lines: 4,000 labels, 6,000 references (backward, forward and to
// 50 literals), comments and a blank line; 32,100 bytes of code, so that every address
// stays below 32768.
inline std::vector<std::string> GeneratedSource() {
  std::vector<std::string> source;
  source.reserve(20000);
  const int blocks = 2000;
  for (int k = 0; k < blocks; ++k) {
    const std::string n = std::to_string(k);
    source.push_back("L" + n + "       LDA   1,L" + std::to_string((k + blocks - 1) % blocks) +
                     "      * Block " + n);
    source.push_back("             ADDR  1,2");
    source.push_back("* Summe im Block " + n);
    source.push_back("             STA   1,'" + std::to_string(k % 50) + "'");
    source.push_back("M" + n + "       LDR   2,1");
    source.push_back("");
    source.push_back("             B     L" + std::to_string((k + 1) % blocks) + "  ; weiter");
    source.push_back("; Bemerkung");
    source.push_back("*");
    source.push_back("\t\t; Ende des Blocks");
  }
  return source;
}

}  // namespace vorlux::bench
