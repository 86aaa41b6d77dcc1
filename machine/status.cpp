/*
 * Turns status codes and step-back counts into the German texts of the status line. The fixed
 * texts sit in one switch, which StatusLine and the step back over a single instruction reuse; the
 * texts that name a number are put together at each call.
 */
#include "machine/status.h"

namespace vorlux {

// The views returned point at string literals and so stay valid for the whole program run.
std::string_view StatusText(int code) {
  switch (code) {
    case StatusIdle: return "Rechner im Leerlauf";
    case StatusWaiting: return "Rechner im Wartestand";
    case StatusRunMode: return "Programmausführung im RUN-Modus (Abbruch mit ESC)";
    case StatusSlowMode: return "Programmausführung verzögert (Abbruch mit ESC)";
    case StatusStepMode: return "Programmausführung im Schrittmodus (Abbruch mit ESC)";
    case StatusAborted: return "Programm abgebrochen";
    case StatusEnded: return "Programm beendet";
    case StatusMemoryOverflow: return "Laufzeitfehler (Speicherüberlauf), Programm angehalten";
    case StatusDivisionByZero: return "Laufzeitfehler (Division durch Null), Programm  angehalten";
    case StatusInvalidAddress: return "Laufzeitfehler (ungültige Speicheradresse), Programm  angehalten";
    case StatusEmptyStack: return "Laufzeitfehler (Zugriff auf leeren Stack), Programm angehalten";
    case StatusStackOverflow: return "Laufzeitfehler (Stacküberlauf), Programm angehalten";
    case StatusNoResources: return "Laufzeitfehler (zu wenig Ressourcen), Programm angehalten";
    case StatusBreakpoint: return "Programm am Haltepunkt angehalten";
    case StatusSteppedBack: return "Schritt zurück: ein Befehl zurückgenommen";
    case StatusNoStepBack: return "Schritt zurück nicht möglich: kein früherer Befehl aufgezeichnet";
    case StatusBadFormat: return "Programm konnte nicht geladen werden (falsches Format)";
    case StatusProgramTooLarge: return "Programm konnte nicht geladen werden (Speicherüberlauf)";
    default: return "";
  }
}

std::string StatusLine(int code) {
  // A code without a text still gives the prefix, so the line is not empty; TCPUFormModel takes an
  // empty line as one not made yet.
  std::string s = " Status: ";
  s.append(StatusText(code));
  return s;
}

std::string SteppedBackText(uint64_t count) {
  // The fixed text is in the singular and fits a count of 1 only; 2 gives "2 Befehle".
  if (count == 1) return std::string(StatusText(StatusSteppedBack));
  return "Schritt zurück: " + std::to_string(count) + " Befehle zurückgenommen";
}

// A reach of 1 gives "nur ein Befehl", 5 gives "nur 5 Befehle". StepBackStatusText calls this only
// for a reach above 0.
std::string NoStepBackText(uint64_t reach) {
  return "Schritt zurück nicht möglich: nur " +
         (reach == 1 ? std::string("ein Befehl") : std::to_string(reach) + " Befehle") +
         " aufgezeichnet";
}

}  // namespace vorlux
