#!/usr/bin/env bash
# Times vorlux-cli on a counting loop of about 50 million instructions, against the minimal
# interpreter (minimal_run) on the same machine code, and on assembling a
# generated source of 20,000 lines, and the peak memory of assembling one of 200,000 lines
# with its listing as a multiple of the source size. Usage: bench/cli_bench.sh [BUILD-DIR]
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

echo "== vorlux-cli run: Zählschleife (examples/zaehler.ass), gegen den Minimalinterpreter"
# Both run the same machine code, alternately, five times each; the best time of each counts.
"$cli" asm "$here/../examples/zaehler.ass" --registers '$FFFF' -o "$work/z.cod" > /dev/null
best_cli=999 best_min=999 steps=0
for i in 1 2 3 4 5; do
  start=$(date +%s.%N)
  "$cli" run "$work/z.cod" --registers '$FFFF' --dump "$work/z.json" > /dev/null 2>&1
  end=$(date +%s.%N)
  steps=$(sed -n 's/.*"steps": \([0-9]*\).*/\1/p' "$work/z.json")
  best_cli=$(awk -v s="$start" -v e="$end" -v b="$best_cli" 'BEGIN { t = e - s; print (t < b ? t : b) }')
  read -r n t < <("$build/bench/minimal_run" "$work/z.cod")
  [ "$n" = "$steps" ] || { echo "Minimalinterpreter: $n Befehle statt $steps" >&2; exit 1; }
  best_min=$(awk -v t="$t" -v b="$best_min" 'BEGIN { print (t < b ? t : b) }')
done
awk -v c="$best_cli" -v m="$best_min" -v n="$steps" 'BEGIN {
  printf "vorlux-cli run: %d Befehle in %.3f s: %.1f Mio. Befehle/s\n", n, c, n / c / 1e6;
  printf "Minimalinterpreter: %.3f s: %.1f Mio. Befehle/s\n", m, n / m / 1e6;
  printf "Verhältnis vorlux-cli run / Minimalinterpreter: %.2f\n", m / c }'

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
