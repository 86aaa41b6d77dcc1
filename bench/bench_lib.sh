# Shell helpers of the timed commands in bench/ (sourced, not run): clock, best times,
# the yardstick run against the minimal interpreter, generated sources, and limits.
# The sourcing script sets build (the build folder), cli (its vorlux-cli) and work (a
# temporary folder).

# Seconds since the epoch, with nanoseconds.
now() { date +%s.%N; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
since() { awk -v s="$1" -v e="$(now)" 'BEGIN { print e - s }'; }
# The seconds a command takes, its output and status aside.
seconds_of() {  # seconds_of COMMAND...
  local start
  start=$(now)
  "$@" > /dev/null 2>&1 || true
  since "$start"
}

# Limits: each ratio with its limit and whether it was kept; missed counts the misses.
missed=0
limit() {  # limit TEXT VALUE höchstens|mindestens LIMIT
  local kept
  kept=$(awk -v v="$2" -v l="$4" -v w="$3" 'BEGIN {
    v = sprintf("%.2f", v) + 0; print ((w == "höchstens" ? v <= l : v >= l) ? 1 : 0) }')
  [ "$kept" = 1 ] || missed=$((missed + 1))
  awk -v t="$1" -v v="$2" -v w="$3" -v l="$4" -v k="$kept" 'BEGIN {
    printf "%s: %.2f (Grenze: %s %s) %s\n", t, v, w, l, (k ? "eingehalten" : "NICHT eingehalten") }'
}

# The yardstick: a program run by vorlux-cli and by the minimal interpreter (minimal_run),
# both as whole processes on the same machine code (reading the file included),
# alternately, five times each; the best time of each counts. Sets ratio (the speed of
# vorlux-cli run over that of the minimal interpreter).
ratio=0
yardstick() {  # yardstick TITLE SOURCE OPTIONS...
  local title=$1 source=$2; shift 2
  echo "== vorlux-cli run: $title, gegen den Minimalinterpreter (beide als ganzer Prozess)"
  "$cli" asm "$source" "$@" -o "$work/y.cod" > /dev/null
  local best_cli=999 best_min=999 best_loop=999 steps=0 start n t i
  for i in 1 2 3 4 5; do
    start=$(now)
    "$cli" run "$work/y.cod" "$@" --dump "$work/y.json" > /dev/null 2>&1
    best_cli=$(smaller "$(since "$start")" "$best_cli")
    steps=$(sed -n 's/.*"steps": \([0-9]*\).*/\1/p' "$work/y.json")
    start=$(now)
    read -r n t < <("$build/bench/minimal_run" "$work/y.cod")
    best_min=$(smaller "$(since "$start")" "$best_min")
    [ "$n" = "$steps" ] || { echo "Minimalinterpreter: $n Befehle statt $steps" >&2; exit 1; }
    best_loop=$(smaller "$t" "$best_loop")
  done
  ratio=$(awk -v c="$best_cli" -v m="$best_min" 'BEGIN { print m / c }')
  awk -v c="$best_cli" -v m="$best_min" -v l="$best_loop" -v n="$steps" -v r="$ratio" 'BEGIN {
    printf "vorlux-cli run: %d Befehle in %.3f s: %.1f Mio. Befehle/s\n", n, c, n / c / 1e6;
    printf "Minimalinterpreter: %.3f s: %.1f Mio. Befehle/s (davon die Schleife allein %.3f s)\n",
      m, n / m / 1e6, l;
    printf "Verhältnis vorlux-cli run / Minimalinterpreter: %.2f\n", r }'
}

# 200,000 lines of about 66 bytes that fit into 4096 bytes: a label every tenth line
# (USING), 800 instructions with references back and forth and literals, comments between.
long_source() {  # long_source FILE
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
  }' > "$1"
}
