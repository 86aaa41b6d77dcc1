/*
 * Holds the desktop program's help texts, sorts its arguments into files, requests and toolkit
 * options, and tells from a file's name how to open it. The parser goes through the arguments once
 * and carries on after an error, so help or version asked for later on the line is still noted.
 * Toolkit options are recognised just far enough to keep their values out of the file list.
 */
#include "workbench/command_line.h"

#include "common/version.h"

namespace vorlux {

const char* const kDesktopUsage =
    "Aufruf: vorlux [DATEI...]\n"
    "        vorlux --help | --version\n";

const char* const kDesktopHelp =
    "vorlux - Lernumgebung für maschinennahes Programmieren an einem Modellrechner\n"
    "\n"
    "Aufruf: vorlux [DATEI...]\n"
    "        vorlux --help | --version\n"
    "\n"
    "Öffnet jede DATEI: einen Quelltext in einem Editorfenster, Programmcode (.cod) im\n"
    "Modellrechner, eine Aufgabe (.aufgabe) für das aktive oder ein neues Editorfenster.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     diese Hilfe zeigen\n"
    "  --version      die Version zeigen\n"
    "\n"
    "\"Vorlux.Cfg\", \"history.lst\" und \"Crash.ass\" liegen im Ordner, in dem das\n"
    "Programm gestartet wurde. Ist er schreibgeschützt, kommen \"history.lst\" und\n"
    "\"Crash.ass\" in den eigenen Ordner des Benutzers (~/.local/state/vorlux).\n";

std::string DesktopVersionText() { return std::string("vorlux ") + kVersionNumber + "\n"; }

namespace {

// The toolkit's options: those followed by a value, and those without one.
bool ToolkitOptionWithValue(std::string_view name) {
  static const char* const names[] = {
      "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
      "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
      "geometry", "title", "name", "qmljsdebugger"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

bool ToolkitFlag(std::string_view name) {
  static const char* const names[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

}  // namespace

TDesktopCommandLine ParseDesktopCommandLine(int argc, const char* const* argv) {
  TDesktopCommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // A lone "-" and an empty argument count as files, as does everything after "--", even a name
    // that begins with a dash.
    if (!options || a.empty() || a[0] != '-' || a == "-") {
      line.Files.emplace_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
    } else if (a == "--help" || a == "-h") {
      line.Help = true;
    } else if (a == "--version") {
      line.Version = true;
    } else {
      // One dash or two are taken alike, and a value may follow "=": "--style=x" gives the name
      // "style" with valueGiven set.
      std::string_view name = a.substr(a.size() > 1 && a[1] == '-' ? 2 : 1);
      const size_t equals = name.find('=');
      const bool valueGiven = equals != std::string_view::npos;
      if (valueGiven) name = name.substr(0, equals);
      if (ToolkitOptionWithValue(name)) {
        // The increment steps over the value: in "-platform x a.ass" i moves on to "x", and the
        // loop goes on with "a.ass". With "=" nothing is skipped.
        if (!valueGiven && ++i >= argc && line.Error.empty())
          line.Error = "Bei der Option " + std::string(a) + " fehlt der Wert.";
      } else if (!ToolkitFlag(name) || valueGiven) {
        // The first error is kept. A flag given a value, such as "-sync=1", ends up here too.
        if (line.Error.empty()) line.Error = "Unbekannte Option: " + std::string(a);
      }
    }
  }
  return line;
}

TOpenKind OpenKindOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot at the start is part of the name, not an extension: ".cod" opens as a source.
  if (dot == std::string_view::npos || dot == 0) return TOpenKind::Source;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == "cod") return TOpenKind::MachineCode;
  if (ext == "aufgabe") return TOpenKind::Exercise;
  return TOpenKind::Source;
}

}  // namespace vorlux
