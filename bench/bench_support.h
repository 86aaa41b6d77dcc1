// Shared by the benchmarks: a heap-allocation counter and the counting-loop program.
// Include it in exactly one source file of a benchmark program (it replaces the global
// operator new of that program).
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

#include "machine/cpu.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace vorlux::bench {
inline std::atomic<long> gAllocations{0};
}

void* operator new(size_t n) {
  ++vorlux::bench::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace vorlux::bench {

// Counts register 1 through all 65536 values, outer times; about 196,611 instructions
// per outer round (the program of examples/zaehler.ass):
//  0: LA 2,1      4: LA 5,outer   8: ADDR 1,2   10: CMPR 1,0   12: BNE 8
// 16: ADDR 4,2   18: CMPR 4,5    20: BNE 8     24: EOJ
inline void LoadCountingLoop(TCPU& cpu, int outer) {
  const uint8_t program[] = {0x41, 0x20, 0x00, 0x01, 0x41, 0x50, 0x00, static_cast<uint8_t>(outer),
                             0x1A, 0x12, 0x19, 0x10, 0x47, 0x70, 0x00, 0x08,
                             0x1A, 0x42, 0x19, 0x45, 0x47, 0x70, 0x00, 0x08, 0x0A, 0x04};
  for (size_t i = 0; i < sizeof program; ++i) cpu.Memory[i] = program[i];
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(sizeof program);
  cpu.Loaded = true;
}

}  // namespace vorlux::bench
