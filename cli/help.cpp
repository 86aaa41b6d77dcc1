/*
 * Builds the usage lines and the full help text from the list of commands it is given, in the
 * order of that list. The full help contains the usage text, then each command's paragraph, then
 * the help of the option rows, and closes with fixed text. A new command or option row therefore
 * appears without a change here, while the fixed text has to be kept up to date by hand.
 */
#include "cli/help.h"

namespace vorlux::cli {

std::string UsageText(const std::vector<const TCliCommand*>& commands) {
  std::string text = "Aufruf:\n";
  // No separator is added, so each Usage must end in its own line feed, and it must not be null.
  for (const TCliCommand* c : commands) text += c->Usage;
  text += "  vorlux-cli --help | --version\n";
  return text;
}

std::string HelpText(const std::vector<const TCliCommand*>& commands) {
  std::string text =
      "vorlux-cli - der Modellrechner von Vorlux ohne Fenster\n"
      "\n";
  text += UsageText(commands);
  text += "\nBefehle:\n";
  for (const TCliCommand* c : commands) text += c->Help;
  text += "\nOptionen (vor oder nach dem Dateinamen):\n";
  // The option engine collects the rows from the commands' syntax. Those of run are static, so
  // their addresses remain valid although SyntaxOf returns only a temporary list.
  for (const TOptionUse& use : OptionUses(SyntaxOf(commands))) text += use.Row->Help;
  // The exit codes below repeat the enum in exit_codes.h as plain text, for example 6 for
  // ExitCasesFailed; a changed value there does not reach this table by itself.
  text +=
      "  --help              diese Hilfe\n"
      "  --version           die Version zeigen\n"
      "  --                  Ende der Optionen: alles danach ist ein Dateiname, auch einer,\n"
      "                      der mit \"-\" beginnt (z. B. check AUFGABE -- *)\n"
      "\n"
      "Ausgabedateien (-o, -l, --dump, --report, --report-faelle): \"-\" steht für die\n"
      "Standardausgabe. Eine Ausgabedatei überschreibt nie eine Datei, die der Befehl\n"
      "liest (Quelltext, Programm, Aufgabe); zwei Ausgaben eines Befehls müssen\n"
      "verschiedene Dateien nennen; und eine Datei wird erst ersetzt, wenn alle\n"
      "Ausgaben geschrieben werden konnten.\n"
      "\n"
      "Ohne Optionen gelten die Einstellungen aus \"Vorlux.Cfg\" im Arbeitsverzeichnis,\n"
      "sonst die Vorgaben (Akku und Register 1, kein Stack, 1024 Bytes). Zahlen werden\n"
      "dezimal oder mit \"$\" hexadezimal geschrieben, z. B. 1024 oder '$FFFF'; in der\n"
      "Shell gehört ein Wert mit \"$\" in einfache Anführungszeichen.\n"
      "\n"
      "Rückgabewerte:\n"
      "  0    ohne Fehler assembliert, der Lauf endete mit \"Programm beendet\", oder\n"
      "       (check) jedes Programm hat jeden Fall bestanden\n"
      "  1    Fehler beim Assemblieren oder Laden, eine Datei ließ sich nicht lesen oder\n"
      "       schreiben, (check) Aufgabe nicht lesbar oder fehlerhaft, kein Programm\n"
      "       gefunden, die Ausgabe ließ sich nicht schreiben, nicht genügend\n"
      "       Arbeitsspeicher\n"
      "  2    der Lauf endete mit einem anderen Status (Laufzeitfehler)\n"
      "  3    Schrittgrenze erreicht (--max-steps)\n"
      "  4    das Programm wartet auf eine Eingabe, aber die Standardeingabe ist zu Ende\n"
      "  5    der Lauf hielt an einem Haltepunkt an (--break)\n"
      "  6    (check) mindestens ein Fall wurde nicht bestanden\n"
      "  64   falscher Aufruf\n"
      "  130  abgebrochen mit Strg+C (wie die ESC-Taste)\n";
  return text;
}

}  // namespace vorlux::cli
