// The editor's search routine on large texts: find next over a whole text and replace all
// of many hits. Each benchmark runs over texts from 128 KB to 2 MB, and the fitted
// complexity shows that no step grows faster than the text. (Beyond about 1 MB the buffers
// of several megabytes come fresh from the system on every round, and their first touch
// shows as a step in the times; GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432 keeps
// them in the heap and the times linear.)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "workbench/search.h"

namespace {

using vorlux::TSearchText;

// Source lines such as "L00042   LDA   1,ZAHL" (26 characters with the line break) up to
// the given length; every fourth line uses "R1" as a register.
std::u16string SourceText(size_t bytes) {
  std::u16string text;
  text.reserve(bytes + 64);
  for (size_t line = 0; text.size() < bytes; ++line) {
    std::string s = "L" + std::to_string(100000 + line).substr(1);
    s += line % 4 == 0 ? "   LDR   R1,ZAHL   \n" : "   LDA   1,ZAHL    \n";
    text.append(s.begin(), s.end());
  }
  return text;
}

vorlux::TSearchOptions Down() {
  vorlux::TSearchOptions o;
  o.down = true;
  return o;
}

// Find next of a word that stands only at the very end: the search crosses the whole
// text, as the editor does it (copy of the text, search, position mapped back).
void BM_FindNextAcrossTheText(benchmark::State& state) {
  std::u16string text = SourceText(static_cast<size_t>(state.range(0)));
  text += u"ZIEL EOJ\n";
  const std::vector<vorlux::TSearchChar> pattern = vorlux::SearchCharsFromUtf8("ziel");
  for (auto _ : state) {
    const TSearchText t = TSearchText::FromUtf16(text);
    auto hit = vorlux::SearchInText(t, {0, 0}, pattern, Down());
    if (!hit) {
      state.SkipWithError("not found");
      break;
    }
    benchmark::DoNotOptimize(t.ToEditor(*hit));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindNextAcrossTheText)
    ->RangeMultiplier(2)->Range(128 << 10, 2 << 20)->Unit(benchmark::kMillisecond)->Complexity();

// The same as whole word without case, the slowest form of the comparison.
void BM_FindNextWholeWord(benchmark::State& state) {
  std::u16string text = SourceText(static_cast<size_t>(state.range(0)));
  text += u"ZIEL EOJ\n";
  const TSearchText t = TSearchText::FromUtf16(text);
  const std::vector<vorlux::TSearchChar> pattern = vorlux::SearchCharsFromUtf8("ziel");
  vorlux::TSearchOptions o = Down();
  o.wholeWord = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vorlux::SearchInText(t, {0, 0}, pattern, o));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindNextWholeWord)
    ->RangeMultiplier(2)->Range(128 << 10, 2 << 20)->Unit(benchmark::kMillisecond)->Complexity();

// Replace all of "R1" by "R12" (one hit every fourth line: about 10,000 hits in 1 MB),
// forwards and backwards.
void ReplaceAll(benchmark::State& state, bool down) {
  const TSearchText t = TSearchText::FromUtf16(SourceText(static_cast<size_t>(state.range(0))));
  const std::vector<vorlux::TSearchChar> find = vorlux::SearchCharsFromUtf8("R1");
  const std::vector<vorlux::TSearchChar> replacement = vorlux::SearchCharsFromUtf8("R12");
  vorlux::TSearchOptions o;
  o.down = down;
  o.replaceAll = true;
  const vorlux::TSelection from{down ? 0 : t.size(), 0};
  size_t hits = 0;
  for (auto _ : state) {
    const vorlux::TReplaceOutcome r = vorlux::Ersetzen(t, from, find, replacement, o);
    hits = r.replacements;
    benchmark::DoNotOptimize(r.newText.chars());
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.size()));
  state.SetComplexityN(state.range(0));
}
void BM_ReplaceAllDown(benchmark::State& state) { ReplaceAll(state, true); }
void BM_ReplaceAllUp(benchmark::State& state) { ReplaceAll(state, false); }
BENCHMARK(BM_ReplaceAllDown)
    ->RangeMultiplier(2)->Range(128 << 10, 2 << 20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReplaceAllUp)
    ->RangeMultiplier(2)->Range(128 << 10, 2 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
