// Shared by the benchmarks: a heap-allocation counter and the two yardstick programs.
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

// Memory words and a stack, outer times: adds 2 to each of the 100 words at 512, pushes
// it onto stack 0, then pops the 100 words back into the words at 768 (reversed); 1,204
// instructions per outer round (the program of bench/woerter_stack.ass):
//  0: LA 2,2         4: LA 3,200       8: LA 5,outer    12: LA 1,0
// 16: LDA 6,512(1)  20: ADDR 6,2      22: STA 6,512(1) 26: PUSH 6,0   28: ADDR 1,2
// 30: CMPR 1,3      32: BNE 16        36: SUBR 1,2     38: POP 6,0    40: STA 6,768(1)
// 44: CMPR 1,0      46: BNE 36        50: LA 4,1(4)    54: CMPR 4,5   56: BNE 12
// 60: EOJ
inline void LoadWordsAndStack(TCPU& cpu, int outer) {
  const uint8_t program[] = {
      0x41, 0x20, 0x00, 0x02, 0x41, 0x30, 0x00, 0xC8,
      0x41, 0x50, static_cast<uint8_t>(outer >> 8), static_cast<uint8_t>(outer),
      0x41, 0x10, 0x00, 0x00, 0x58, 0x61, 0x02, 0x00, 0x1A, 0x62, 0x50, 0x61, 0x02, 0x00,
      0x3C, 0x60, 0x1A, 0x12, 0x19, 0x13, 0x47, 0x70, 0x00, 0x10, 0x1B, 0x12, 0x3D, 0x60,
      0x50, 0x61, 0x03, 0x00, 0x19, 0x10, 0x47, 0x70, 0x00, 0x24, 0x41, 0x44, 0x00, 0x01,
      0x19, 0x45, 0x47, 0x70, 0x00, 0x0C, 0x0A, 0x00};
  for (size_t i = 0; i < sizeof program; ++i) cpu.Memory[i] = program[i];
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(sizeof program);
  cpu.Loaded = true;
}

}  // namespace vorlux::bench
