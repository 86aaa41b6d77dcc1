#!/usr/bin/env bash
# The ratios vorlux must keep, in one run, each with its limit:
# - vorlux-cli run of the counting loop (about 50 million instructions) against the
#   minimal interpreter, both as whole processes: at least 1.1 times its speed;
# - vorlux-cli check of a class of 300 programs against an exercise of 4 cases, on one
#   core: at most 0.3 of the time of 300 vorlux-cli run processes one after the other,
#   each running one program on one case (the same core); the report must be complete;
# - vorlux-cli asm of a 200,000-line source without -l: at most 0.5 of the time with -l;
# - a program reading 10,000 input lines in run mode: with 4096 bytes of memory at most
#   1.5 times as long as with 256 (step mode is shown too, without a limit);
# - the machine window on screen in run mode (build/bench/machine_window_gui_bench, on
#   QT_QPA_PLATFORM, offscreen unless set): at least 0.9 of the machine alone, and Escape
#   stops an endless run within 10 ms.
# Times are the best of several turns, taken alternately. The last line counts the limits
# not kept. Usage: bench/ratios.sh [BUILD-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli=$build/cli/vorlux-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/bench_lib.sh"
cd "$work"  # no Vorlux.Cfg here: the options alone set the machine

yardstick "Zählschleife (examples/zaehler.ass)" "$here/../examples/zaehler.ass" --registers '$FFFF'
limit "Verhältnis vorlux-cli run / Minimalinterpreter" "$ratio" mindestens 1.1

# A class as a teacher meets it, made of the sum program: six in ten right, one with a
# wrong result, one that does not assemble, one that waits for more input, and one that
# never ends and runs each case into the step limit.
echo "== vorlux-cli check: 300 Programme mit 4 Fällen auf einem Kern, gegen 300 einzelne Läufe"
cat > summe.aufgabe <<'EOF'
titel = "Summe bis 0"
text = "Lies Zahlen ein, bis eine 0 kommt, und gib ihre Summe aus."

[einstellungen]
speicher = 1024
register = "$0003"
stacks = "$0000"
max_schritte = 100000

[[fall]]
name = "drei Zahlen"
eingabe = [5, 7, 0]
ausgabe = [12]

[[fall]]
name = "negative Zahlen"
eingabe = [10, -4, -1, 0]
ausgabe = [5]

[[fall]]
name = "sofort 0"
eingabe = [0]
ausgabe = [0]

[[fall]]
name = "viele Zahlen"
eingabe = [100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 0]
ausgabe = [5500]
EOF
printf '%s\n' 5 7 0 > fall1.txt
printf '%s\n' 10 -4 -1 0 > fall2.txt
printf '%s\n' 0 > fall3.txt
printf '%s\n' 100 200 300 400 500 600 700 800 900 1000 0 > fall4.txt
sum=$here/../examples/summe.ass
mkdir klasse
for i in $(seq 300); do
  p=klasse/p$(printf %03d "$i").ass
  case $((i % 10)) in
    6) sed 's/LA    1,0/LA    1,1/' "$sum" > "$p" ;;
    7) sed 's/ADDR  1,0/ADDX  1,0/' "$sum" > "$p" ;;
    8) sed 's/BE    FERTIG/BE    LOOP/' "$sum" > "$p" ;;
    9) sed 's/BE    FERTIG/BE    HALT\r\nHALT     B     HALT/' "$sum" > "$p" ;;
    *) cp "$sum" "$p" ;;
  esac
  [ $((i % 10)) -lt 6 ] || ! cmp -s "$sum" "$p" || { echo "$p: keine Abwandlung des Summenprogramms" >&2; exit 1; }
done
single_runs() {
  local i=0 p
  for p in klasse/*.ass; do
    "$cli" run "$p" --mem-size 1024 --registers '$0003' --stacks '$0000' --max-steps 100000 \
      < "fall$((i % 4 + 1)).txt" > /dev/null 2>&1 || true
    i=$((i + 1))
  done
}
class_check() {
  "$cli" check summe.aufgabe klasse --report bericht.csv --report-faelle faelle.csv \
    > zeilen.txt 2> meldungen.txt || [ $? = 6 ]
}
best_runs=999 best_check=999
(
  taskset -cp 0 "$BASHPID" > /dev/null
  for turn in 1 2 3; do
    best_runs=$(smaller "$(seconds_of single_runs)" "$best_runs")
    start=$(now)
    class_check
    best_check=$(smaller "$(since "$start")" "$best_check")
  done
  echo "$best_runs $best_check" > zeiten.txt
)
read -r best_runs best_check < zeiten.txt
# Complete: a line per program, a report row per program, a table row per program and case.
[ "$(wc -l < zeilen.txt)" = 300 ] && [ "$(wc -l < bericht.csv)" = 301 ] &&
  [ "$(wc -l < faelle.csv)" = 1201 ] && [ "$(grep -c ': 4 von 4 Fällen bestanden' zeilen.txt)" = 180 ] ||
  { echo "Der Bericht der Prüfung ist nicht vollständig." >&2; exit 1; }
awk -v r="$best_runs" -v c="$best_check" 'BEGIN {
  printf "300 einzelne Läufe: %.3f s (%.1f ms je Lauf); check: %.3f s für 1200 Fälle, Bericht vollständig\n",
    r, r / 300 * 1000, c }'
limit "Verhältnis check / 300 einzelne Läufe" "$(awk -v r="$best_runs" -v c="$best_check" 'BEGIN { print c / r }')" höchstens 0.3

long_source lang.ass
echo "== vorlux-cli asm: $(wc -l < lang.ass) Zeilen ohne und mit Listing"
best_plain=999 best_listing=999
for turn in 1 2 3; do
  best_plain=$(smaller "$(seconds_of "$cli" asm lang.ass --mem-size 4096 -o lang.cod)" "$best_plain")
  best_listing=$(smaller "$(seconds_of "$cli" asm lang.ass --mem-size 4096 -o lang.cod -l lang.lst)" "$best_listing")
done
[ -s lang.lst ] || { echo "Kein Listing geschrieben." >&2; exit 1; }
awk -v p="$best_plain" -v l="$best_listing" 'BEGIN { printf "ohne Listing %.3f s, mit Listing %.3f s\n", p, l }'
limit "Verhältnis ohne / mit Listing" "$(awk -v p="$best_plain" -v l="$best_listing" 'BEGIN { print p / l }')" höchstens 0.5

echo "== vorlux-cli run: 10.000 Eingabezeilen mit 256 und mit 4096 Bytes Speicher"
{ for i in $(seq 9999); do echo 1; done; echo 0; } > eingabe.txt
inputs() {  # inputs MEMSIZE MODE
  "$cli" run "$sum" --registers '$0003' --mem-size "$1" --mode "$2" < eingabe.txt > ausgabe.txt 2>&1
  [ "$(head -1 ausgabe.txt)" = 9999 ] || { echo "Summe der Eingaben: $(head -1 ausgabe.txt) statt 9999" >&2; exit 1; }
}
for mode in run step; do
  small=999 large=999
  for turn in 1 2 3; do
    start=$(now); inputs 256 "$mode"; small=$(smaller "$(since "$start")" "$small")
    start=$(now); inputs 4096 "$mode"; large=$(smaller "$(since "$start")" "$large")
  done
  awk -v s="$small" -v l="$large" -v m="$mode" 'BEGIN {
    printf "--mode %s: 256 Bytes %.3f s, 4096 Bytes %.3f s\n", m, s, l }'
  r=$(awk -v s="$small" -v l="$large" 'BEGIN { print l / s }')
  if [ "$mode" = run ]; then
    limit "Verhältnis 4096 / 256 Bytes (--mode run)" "$r" höchstens 1.5
  else
    awk -v r="$r" 'BEGIN { printf "Verhältnis 4096 / 256 Bytes (--mode step, ohne Grenze): %.2f\n", r }'
  fi
done

gui=$build/bench/machine_window_gui_bench
if [ -x "$gui" ]; then
  echo "== Fenster Modellrechner im RUN-Modus (${QT_QPA_PLATFORM:-offscreen}), gegen den Modellrechner allein"
  "$gui" > gui.txt 2>&1 || { cat gui.txt >&2; echo "machine_window_gui_bench schlug fehl." >&2; exit 1; }
  line=$(grep '^gui run:' gui.txt) || { cat gui.txt >&2; exit 1; }
  window=$(sed -n 's/.*ratio to machine alone: \([0-9.]*\),.*/\1/p' <<< "$line")
  escape=$(sed -n 's/.*escape: \([0-9.]*\) ms.*/\1/p' <<< "$line")
  limit "Verhältnis Fenster / Modellrechner allein" "$window" mindestens 0.9
  limit "ESC bis zum Halt eines endlosen Laufs, in ms" "$escape" höchstens 10
else
  echo "== $gui fehlt (ohne Desktop-Programm gebaut): das Fenster wird nicht gemessen"
fi

if [ "$missed" = 0 ]; then echo "Alle Grenzen eingehalten."; else echo "$missed Grenze(n) nicht eingehalten."; fi
