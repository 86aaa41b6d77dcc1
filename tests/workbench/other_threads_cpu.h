// Processor time spent by the threads of the test program other than the calling one: the
// sign that a check on a thread of its own is running (it alone computes while the test
// waits), and a measure of how much it still computes after a cancel, which neither a busy
// computer nor a slow build makes larger.
#pragma once
#include <ctime>

namespace vorlux::test {

inline double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double OtherThreadsCpuSeconds() {
  const double self = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - self;
}

}  // namespace vorlux::test
