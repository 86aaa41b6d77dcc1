// Checking a class: 300 programs against the four cases of the shipped sum exercise, as
// vorlux-cli check does it, on one thread and on every core. The class is a mix a teacher
// meets: most programs right, some with a wrong result, some that do not assemble, and
// one in ten that never ends and runs each case into the step limit (100,000 steps).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "common/text_file.h"
#include "workbench/check_report.h"
#include "workbench/exercise.h"
#include "workbench/workflow.h"

namespace {

// The sum program of the examples.
std::string SumProgram() {
  std::string bytes, error;
  if (!vorlux::ReadFileBytes(VORLUX_EXAMPLES "/summe.ass", bytes, error)) return std::string();
  return bytes;
}

std::string Variant(const std::string& from, const std::string& to) {
  std::string s = SumProgram();
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::vector<vorlux::TCheckProgram> AClass(int n) {
  std::vector<std::string> kinds;
  for (int i = 0; i < 6; ++i) kinds.push_back(SumProgram());
  kinds.push_back(Variant("LA    1,0", "LA    1,1"));
  kinds.push_back(Variant("ADDR  1,0", "ADDX  1,0"));
  kinds.push_back(Variant("BE    FERTIG", "BE    LOOP"));
  kinds.push_back(Variant("BE    FERTIG", "BE    HALT\nHALT     B     HALT"));
  // A variant that does not apply leaves the program unchanged: the class would be wrong.
  if (Variant("LA    1,0", "LA    1,1") == SumProgram()) return {};
  std::vector<vorlux::TCheckProgram> programs;
  for (int i = 0; i < n; ++i) {
    vorlux::TCheckProgram p;
    p.Name = "p" + std::to_string(i + 1) + ".ass";
    p.SourceLines = vorlux::AssemblerLines(kinds[static_cast<size_t>(i) % kinds.size()]);
    programs.push_back(std::move(p));
  }
  return programs;
}

void BM_CheckClassOf300(benchmark::State& state) {
  vorlux::TExercise exercise;
  std::string error;
  if (!vorlux::ReadExercise(VORLUX_AUFGABEN "/summe.aufgabe", exercise, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<vorlux::TCheckProgram> programs = AClass(300);
  if (programs.empty()) {
    state.SkipWithError("examples/summe.ass is not the sum program this class is made of");
    return;
  }
  const unsigned threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const auto results = vorlux::CheckPrograms(exercise, programs, threads);
    benchmark::DoNotOptimize(vorlux::HtmlReport(exercise, results));
  }
  state.counters["programs/s"] = benchmark::Counter(
      static_cast<double>(programs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckClassOf300)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
