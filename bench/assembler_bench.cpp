// Assembling a generated 20,000-line source with its cross-reference list and listing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assembler/assemble.h"
#include "bench/generated_source.h"
#include "machine/cpu.h"

namespace {

// The processor and the source are set up once, outside the timed loop, so each iteration
// assembles the same lines with the same TCPU.
void BM_AssembleWithListing(benchmark::State& state) {
  bool abbruch = false;
  uint16_t memSize = 4096;
  vorlux::TCPU cpu(abbruch, memSize);
  cpu.InitSystem(0xFFFF, 0);
  vorlux::TNullCPUWindow window;
  cpu.SetWindow(&window);
  const std::vector<std::string> source = vorlux::bench::GeneratedSource();
  for (auto _ : state) {
    vorlux::TAssemblyResult result = vorlux::AssembleLines(cpu, source, nullptr);
    if (!result.ok) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError(result.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.listing.data());
  }
  // One item is one source line, which makes the reported rate lines per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.SetLabel("lines");
}
BENCHMARK(BM_AssembleWithListing)->Unit(benchmark::kMillisecond);

}  // namespace
