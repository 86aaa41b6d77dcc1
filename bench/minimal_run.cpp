// Runs a machine-code file (.cod) through the minimal interpreter and prints the number of
// instructions and the time it took, for the command-line benchmark's yardstick.
// Usage: minimal_run FILE.cod
#include <chrono>
#include <cstdio>
#include <fstream>

#include "minimal_interpreter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: minimal_run FILE.cod\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  int hi = 0, lo = 0, byte = 0;
  if (!(in >> hi >> lo)) {
    std::fprintf(stderr, "%s: not a machine-code file\n", argv[1]);
    return 2;
  }
  static uint8_t memory[4096];
  const int start = (hi * 256 + lo) & 4095;
  for (int a = start; in >> byte && a < 4096; ++a) memory[a] = static_cast<uint8_t>(byte);
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t n = vorlux::bench::MinimalRun(memory, static_cast<uint16_t>(start));
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%llu %.6f\n", static_cast<unsigned long long>(n), t);
  return 0;
}
