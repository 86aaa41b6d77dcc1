#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on every library) and runs each of them for SECONDS, all at the same time:
#   fuzz/run.sh [SECONDS]        (default 60; the test command uses 20)
# Environment: VORLUX_FUZZ_BUILD  build folder (default build-fuzz beside this folder)
#
# The corpora grow in BUILD/corpus/HARNESS; they start from the example programs
# (examples/*.ass), their machine code, a few configuration and history files, the
# exercises (aufgaben/*.aufgabe) with a deeply nested one, and a few input texts. A finding (crash,
# sanitizer report, leak, timeout, a property that does not hold) is kept as
# BUILD/findings/HARNESS-...; run the harness on that file to see it again:
#   BUILD/fuzz/HARNESS BUILD/findings/HARNESS-crash-...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-60}
build=${VORLUX_FUZZ_BUILD:-$root/build-fuzz}
case "$seconds" in
  '' | *[!0-9]*) echo "Aufruf: $0 [SEKUNDEN]" >&2; exit 64 ;;
esac

cmake --preset fuzz -S "$root" -B "$build" > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target fuzz_all -j "$(nproc 2>/dev/null || echo 2)"

harnesses=$(cat "$build/fuzz/harnesses.txt")
mkdir -p "$build/findings" "$build/logs"
for h in $harnesses; do mkdir -p "$build/corpus/$h" "$build/seeds/$h"; done
cp "$root"/examples/*.ass "$build/seeds/fuzz_assembler/"
cp "$root"/aufgaben/*.aufgabe "$build/seeds/fuzz_exercise/"
"$build/fuzz/make_seeds" "$build/seeds" "$root"/examples/*.ass

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== Fuzzing: $(echo $harnesses | wc -w) Harnesses je $seconds s"
pids=()
for h in $harnesses; do
  # The words of its input: a dictionary of its own (exercise.dict for fuzz_exercise), else
  # the mnemonics.
  dict=$here/${h#fuzz_}.dict
  [ -f "$dict" ] || dict=$here/mnemonics.dict
  "$build/fuzz/$h" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -dict="$dict" -artifact_prefix="$build/findings/$h-" -print_final_stats=1 \
    "$build/corpus/$h" "$build/seeds/$h" > "$build/logs/$h.log" 2>&1 &
  pids+=($!)
done

failed=0
i=0
for h in $harnesses; do
  if wait "${pids[$i]}"; then result="kein Fund"; else result="FUND"; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$h.log" | tail -1)
  corpus=$(find "$build/corpus/$h" -type f | wc -l)
  printf '%-20s %12s Ausführungen, Korpus %5d Eingaben: %s\n' "$h" "${runs:-?}" "$corpus" "$result"
  if [ "$result" = FUND ]; then
    grep -E "ERROR|runtime error|verletzt|Test unit written" "$build/logs/$h.log" | head -20 >&2 || true
    echo "   Protokoll: $build/logs/$h.log" >&2
  fi
  i=$((i + 1))
done
exit $failed
