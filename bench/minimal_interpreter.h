// The yardstick of the machine benchmarks: the model computer's instruction encoding run by
// a plain switch loop with nothing else: no window, no status, no input or output (EOJ,
// INI and OUTI end it), addresses that wrap instead of faulting, stacks of 256 items whose
// counters wrap instead of refusing, a division by zero that does nothing. It does less
// than the machine does for the same program, so its speed is a lower bound to compare
// with, not the same work. Returns the number of instructions executed.
#pragma once
#include <cstdint>

namespace vorlux::bench {

inline uint64_t MinimalRun(uint8_t (&m)[4096], uint16_t ic) {
  int16_t r[16] = {};
  int16_t stack[16][256] = {};
  uint8_t top[16] = {};
  uint16_t cc = 0;
  uint64_t n = 0;
  for (;; ++n) {
    ic &= 4095;
    const int op = m[ic], b = m[(ic + 1) & 4095], x = b >> 4, y = b & 15;
    if (op < 64) {
      switch (op) {
        case 0x05: r[x] = int16_t(ic + 2); if (y) ic = uint16_t(r[y] - 2); break;
        case 0x07: if (x == 15) ic = uint16_t(r[y] - 2); break;
        case 0x0A: return n + 1;
        case 0x13: r[x] = int16_t(-r[y]); break;
        case 0x18: r[x] = r[y]; break;
        case 0x19: cc = r[x] == r[y] ? 8 : r[x] < r[y] ? 4 : 2; break;
        case 0x1A: r[x] = int16_t(r[x] + r[y]); break;
        case 0x1B: r[x] = int16_t(r[x] - r[y]); break;
        case 0x1C: r[x] = int16_t(r[x] * r[y]); break;
        case 0x1D: if (r[y]) r[x] = int16_t(r[x] / r[y]); break;
        case 0x3C: stack[y][top[y]++] = r[x]; break;
        case 0x3D: r[x] = stack[y][--top[y]]; break;
        case 0x3E: r[x] = stack[y][uint8_t(top[y] - 1)]; break;
      }
      ic += 2;
      continue;
    }
    const int c = m[(ic + 2) & 4095];
    const uint16_t a = uint16_t(((c & 15) << 8 | m[(ic + 3) & 4095]) + (c >> 4 ? r[c >> 4] : 0) + (y ? r[y] : 0)) & 4095;
    const int16_t w = int16_t(m[a] << 8 | m[(a + 1) & 4095]);
    switch (op) {
      case 0x41: r[x] = int16_t(a); break;
      case 0x45: r[x] = int16_t(ic + 4); ic = uint16_t(a - 4); break;
      case 0x47: if (x && (x == 15 || (cc & x) == cc)) ic = uint16_t(a - 4); break;
      case 0x50: m[a] = uint8_t(r[x] >> 8); m[(a + 1) & 4095] = uint8_t(r[x]); break;
      case 0x58: r[x] = w; break;
      case 0x59: cc = r[x] == w ? 8 : r[x] < w ? 4 : 2; break;
      case 0x5A: r[x] = int16_t(r[x] + w); break;
      case 0x5B: r[x] = int16_t(r[x] - w); break;
      case 0x5C: r[x] = int16_t(r[x] * w); break;
      case 0x5D: if (w) r[x] = int16_t(r[x] / w); break;
      case 0x72: case 0x73: return n + 1;
    }
    ic += 4;
  }
}

}  // namespace vorlux::bench
