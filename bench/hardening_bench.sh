#!/usr/bin/env bash
# Times vorlux-cli on hostile inputs that must cost little: a 440 KB source of 20,000
# "DS 2047F" lines (82 million image bytes before the overflow message), inputs of 16 and
# 64 MB without a line end for an INI, and 1,000 and 4,000 input lines: the time of the
# input grows with its size, not faster. Usage: bench/hardening_bench.sh [BUILD-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cli=$build/cli/vorlux-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak memory of the command from /proc while it runs (no extra tool needed).
measure() {  # measure LABEL COMMAND...
  local label=$1; shift
  local start end peak=0 pid rss
  start=$(date +%s.%N)
  "$@" > /dev/null 2> "$work/err" &
  pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    rss=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2> /dev/null || echo 0)
    [ "${rss:-0}" -gt "$peak" ] && peak=$rss
    sleep 0.01
  done
  wait "$pid" || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v p="$peak" -v l="$label" \
    'BEGIN { printf "%s: %.3f s, höchstens %.1f MB\n", l, e - s, p / 1024 }'
  sed 's/^/   /' "$work/err"
}

awk 'BEGIN { for (i = 0; i < 20000; i++) printf "         DS    2047F\r\n" }' > "$work/ds.ass"
measure "asm, 20.000 Zeilen DS 2047F" "$cli" asm "$work/ds.ass" --mem-size 4096

printf '         INI   X\r\n         EOJ\r\nX        DS    F\r\n' > "$work/ini.ass"
for mb in 16 64; do
  head -c $((mb << 20)) /dev/zero | tr '\0' '1' > "$work/ones.txt"
  measure "run, INI liest $mb MB ohne Zeilenende" sh -c "exec '$cli' run '$work/ini.ass' < '$work/ones.txt'"
done
for lines in 1000 4000; do
  awk -v n="$lines" 'BEGIN { for (i = 1; i < n; i++) print 1; print 0 }' > "$work/lines.txt"
  measure "run, Summe von $lines Eingabezeilen" \
    sh -c "exec '$cli' run '$here/../examples/summe.ass' < '$work/lines.txt'"
done
