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

# Seconds since the epoch, with nanoseconds.
now() { date +%s.%N; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

yardstick() {  # yardstick TITLE SOURCE OPTIONS...
  local title=$1 source=$2; shift 2
  echo "== vorlux-cli run: $title, gegen den Minimalinterpreter (beide als ganzer Prozess)"
  "$cli" asm "$source" "$@" -o "$work/y.cod" > /dev/null
  # Both run the same machine code, alternately, five times each; the best time of each counts.
  local best_cli=999 best_min=999 best_loop=999 steps=0 start end n t i
  for i in 1 2 3 4 5; do
    start=$(now)
    "$cli" run "$work/y.cod" "$@" --dump "$work/y.json" > /dev/null 2>&1
    end=$(now)
    steps=$(sed -n 's/.*"steps": \([0-9]*\).*/\1/p' "$work/y.json")
    best_cli=$(smaller "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" "$best_cli")
    start=$(now)
    read -r n t < <("$build/bench/minimal_run" "$work/y.cod")
    end=$(now)
    [ "$n" = "$steps" ] || { echo "Minimalinterpreter: $n Befehle statt $steps" >&2; exit 1; }
    best_min=$(smaller "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" "$best_min")
    best_loop=$(smaller "$t" "$best_loop")
  done
  awk -v c="$best_cli" -v m="$best_min" -v l="$best_loop" -v n="$steps" 'BEGIN {
    printf "vorlux-cli run: %d Befehle in %.3f s: %.1f Mio. Befehle/s\n", n, c, n / c / 1e6;
    printf "Minimalinterpreter: %.3f s: %.1f Mio. Befehle/s (davon die Schleife allein %.3f s)\n",
      m, n / m / 1e6, l;
    printf "Verhältnis vorlux-cli run / Minimalinterpreter: %.2f\n", m / c }'
}
yardstick "Zählschleife (examples/zaehler.ass)" "$here/../examples/zaehler.ass" --registers '$FFFF'
yardstick "Speicherwörter und Stack (bench/woerter_stack.ass)" "$here/woerter_stack.ass" \
  --registers '$FFFF' --mem-size 4096

echo "== vorlux-cli asm: $(wc -l < "$work/gross.ass") Zeilen"
start=$(date +%s.%N)
"$cli" asm "$work/gross.ass" --mem-size 4096 -l "$work/gross.lst"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "assembliert mit Listing in %.3f s\n", e - s }'

# 200,000 lines of about 66 bytes that fit into 4096 bytes: a label every tenth line
# (USING), 800 instructions with references back and forth and literals, comments between.
awk 'BEGIN {
  printf "         START 0\r\n";
  for (i = 0; i < 199997; i++) {
    if (i % 10 == 0) printf "L%06d   USING 0                  * Sprungziel %d im langen Programm\r\n", i, i;
    else if (i % 250 == 1) {
      k = int(i / 250);
      if (k % 3 == 0) printf "         ADD   1,\047%d\047               * Literal %d, das im Pool steht\r\n", k % 37, k;
      else if (k % 3 == 1) printf "         BNE   L%06d              * Sprung zurück oder nach vorn\r\n", (i * 7) % 199990 - ((i * 7) % 199990) % 10;
      else printf "         ADDR  1,0                  * Register 0 zu Register 1 addieren\r\n";
    } else printf "* Kommentarzeile %06d: ein Text, der den Quelltext nur füllt\r\n", i;
  }
  printf "         EOJ\r\n         END\r\n";
}' > "$work/lang.ass"
echo "== vorlux-cli asm mit Listing: $(wc -l < "$work/lang.ass") Zeilen, Spitzenspeicher"
kib=$("$build/bench/peak_rss" "$cli" asm "$work/lang.ass" -l "$work/lang.lst" --mem-size 4096)
bytes=$(wc -c < "$work/lang.ass")
awk -v k="$kib" -v b="$bytes" 'BEGIN {
  printf "Quelltext %.1f MB, Spitzenspeicher %.1f MB: das %.2f-fache des Quelltexts\n",
    b / 1048576, k / 1024, k * 1024 / b }'
