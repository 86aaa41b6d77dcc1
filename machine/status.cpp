#include "machine/status.h"

namespace vorlux {

std::string_view StatusText(int code) {
  switch (code) {
    case 0: return "Rechner im Leerlauf";
    case 1: return "Rechner im Wartestand";
    case 2: return "Programmausführung im RUN-Modus (Abbruch mit ESC)";
    case 3: return "Programmausführung verzögert (Abbruch mit ESC)";
    case 4: return "Programmausführung im Schrittmodus (Abbruch mit ESC)";
    case 5: return "Programm abgebrochen";
    case 6: return "Programm beendet";
    case 7: return "Laufzeitfehler (Speicherüberlauf), Programm angehalten";
    case 8: return "Laufzeitfehler (Division durch Null), Programm  angehalten";
    case 9: return "Laufzeitfehler (ungültige Speicheradresse), Programm  angehalten";
    case 10: return "Laufzeitfehler (Zugriff auf leeren Stack), Programm angehalten";
    case 11: return "Laufzeitfehler (Stacküberlauf), Programm angehalten";
    case 12: return "Laufzeitfehler (zu wenig Ressourcen), Programm angehalten";
    case 20: return "Programm konnte nicht geladen werden (falsches Format)";
    case 21: return "Programm konnte nicht geladen werden (Speicherüberlauf)";
    default: return "";
  }
}

std::string StatusLine(int code) {
  std::string s = " Status: ";
  s.append(StatusText(code));
  return s;
}

}  // namespace vorlux
