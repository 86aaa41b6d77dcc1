#!/usr/bin/env bash
# Times vorlux-cli run on two yardstick programs, a counting loop of about 50 million
# instructions (examples/zaehler.ass) and memory words with a stack (bench/woerter_stack.ass),
# each as a whole process against the minimal interpreter (minimal_run) as a whole process on
# the same machine code (reading the file included); then assembling a generated source of
# 20,000 lines, and the peak memory of assembling one of 200,000 lines with its listing as a
# multiple of the source size. The minimal interpreter does less work than the machine (no
# faults, no status, no stack limit): its speed is a lower bound, not the same work.
# Usage: bench/cli_bench.sh [BUILD-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cli=$build/cli/vorlux-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/bench_lib.sh"

# 20,000 lines that fit into 4096 bytes: 18,950 labels on lines without code (USING),
# and about 1,050 instructions with forward and backward references and literals.
awk 'BEGIN {
  printf "         START 0\r\n";
  for (i = 0; i < 18950; i++) {
    printf "L%05d   USING 0\r\n", i;
    if (i % 18 == 0) {
      k = int(i / 18);
      if (k % 10 == 0) printf "         ADD   1,\047%d\047\r\n", k % 37;
      else if (k % 2 == 0) printf "         BNE   L%05d\r\n", (i * 7 + 5000) % 18950;
      else printf "         ADDR  1,0\r\n";
    }
  }
  printf "         EOJ\r\n         END\r\n";
}' > "$work/gross.ass"

yardstick "Zählschleife (examples/zaehler.ass)" "$here/../examples/zaehler.ass" --registers '$FFFF'
yardstick "Speicherwörter und Stack (bench/woerter_stack.ass)" "$here/woerter_stack.ass" \
  --registers '$FFFF' --mem-size 4096

echo "== vorlux-cli asm: $(wc -l < "$work/gross.ass") Zeilen"
start=$(date +%s.%N)
"$cli" asm "$work/gross.ass" --mem-size 4096 -l "$work/gross.lst"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "assembliert mit Listing in %.3f s\n", e - s }'

long_source "$work/lang.ass"
echo "== vorlux-cli asm mit Listing: $(wc -l < "$work/lang.ass") Zeilen, Spitzenspeicher"
kib=$("$build/bench/peak_rss" "$cli" asm "$work/lang.ass" -l "$work/lang.lst" --mem-size 4096)
bytes=$(wc -c < "$work/lang.ass")
awk -v k="$kib" -v b="$bytes" 'BEGIN {
  printf "Quelltext %.1f MB, Spitzenspeicher %.1f MB: das %.2f-fache des Quelltexts\n",
    b / 1048576, k / 1024, k * 1024 / b }'
